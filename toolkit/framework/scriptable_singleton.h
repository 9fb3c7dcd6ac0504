#pragma once
// A data asset that exists once per environment: the built-in asset named like its type, or
// a new empty one when there is none.
#include <mutex>

#include "engine/core/resources.h"
#include "toolkit/framework/environment_object.h"
#include "toolkit/framework/managed_environment.h"

namespace vardeno::tools {

// T declares ENGINE_ASSET(T) and reads its fields in Read().
template <class T>
class ScriptableSingleton : public engine::Asset, public IEnvironmentObject {
 public:
  static T* Instance() {
    std::lock_guard lock(Lock());
    ManagedEnvironment& registry = ManagedEnvironment::Instance();
    const TypeKey key = TypeKey::Of<T>();
    if (!registry.Get(key)) {
      // Looked up first so that a missing asset is not reported as a failed load.
      T* asset = engine::Resources::FindFile(T::TYPE_NAME, {".json"}).empty()
                     ? nullptr
                     : engine::Resources::Load<T>(T::TYPE_NAME);
      if (asset) {
        registry.Set(key, static_cast<IEnvironmentObject*>(asset));
        asset->Load();
      } else {
        asset = engine::Resources::CreateInstance<T>();
        asset->name = T::TYPE_NAME;
        registry.Set(key, static_cast<IEnvironmentObject*>(asset));
        asset->Create();
      }
      asset->Init();
    }
    return dynamic_cast<T*>(registry.Get(key));
  }

  virtual void Init() {}
  // After a new empty asset was made.
  virtual void Create() {}
  // After the built-in asset was loaded.
  virtual void Load() {}
  // Called by the registry when it drops this singleton: the asset is destroyed.
  void OnClose() override { engine::Resources::Destroy(this); }

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

}  // namespace vardeno::tools
