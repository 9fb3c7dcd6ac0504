#pragma once
// A plain manager object that exists once per environment, made on demand and owned by the
// registry.
#include <memory>
#include <mutex>

#include "toolkit/framework/environment_object.h"
#include "toolkit/framework/managed_environment.h"

namespace vardeno::tools {

template <class T>
class Singleton : public IEnvironmentObject {
 public:
  static T* Instance() {
    std::lock_guard lock(Lock());
    ManagedEnvironment& registry = ManagedEnvironment::Instance();
    const TypeKey key = TypeKey::Of<T>();
    if (!registry.Get(key)) {
      auto made = std::make_shared<T>();
      T* raw = made.get();
      registry.Set(key, std::shared_ptr<IEnvironmentObject>(std::move(made)));
      raw->Init();
    }
    return dynamic_cast<T*>(registry.Get(key));
  }

  // Called by the registry when it drops this singleton.
  void OnClose() override { Deinit(); }
  virtual void Init() {}
  virtual void Deinit() {}

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

}  // namespace vardeno::tools
