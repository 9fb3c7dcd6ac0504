#pragma once
// A manager component that exists once per environment: taken from the loaded scenes, made
// from an auto-load template, or made new on an object named "[SINGLETON]" + its type name.
#include <mutex>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "toolkit/framework/auto_load.h"
#include "toolkit/framework/environment_object.h"
#include "toolkit/framework/managed_environment.h"

namespace vardeno::tools {

class MonoSingletonBase : public engine::Component {
 public:
  static constexpr const char* NO_ENV = "NOENV";
  // The environment it is registered in.
  std::string env = NO_ENV;
  // The application is quitting: no singleton is made any more.
  static inline bool quit = false;

  bool IsManaged() const { return env != NO_ENV; }

  MonoSingletonBase();
  MonoSingletonBase(const MonoSingletonBase& other);

 protected:
  // Set once the registry has dropped it: a closed copy never registers again.
  bool _closed = false;
};

template <class T>
class MonoSingleton : public MonoSingletonBase, public IEnvironmentObject {
 public:
  static T* Instance() { return GetInstance(); }
  static T* GetInstance();

  // Called by the registry when it drops this singleton.
  void OnClose() override {
    _closed = true;
    engine::Destroy(static_cast<engine::Component*>(this));
  }
  virtual void Init() {}
  virtual void Deinit() {}

 protected:
  // Runs on the component's first frame: a copy that finds its type already registered
  // steps aside.
  void Start() override;
  // Runs when the component or its object is destroyed.
  void OnDestroy() override { Deinit(); }
  // Runs when the application starts quitting.
  void OnApplicationQuit() override { quit = true; }

  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

template <class T>
T* MonoSingleton<T>::GetInstance() {
  std::lock_guard lock(Lock());
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  // Made once: naming the type allocates, and managers are asked for on every sound.
  static const TypeKey key = TypeKey::Of<T>();
  bool quitting = quit || engine::Engine::Instance().isQuitting();
  if (!registry.Get(key) && !quitting) {
    T* found = nullptr;
    for (T* candidate : engine::FindObjectsOfType<T>())
      if (!candidate->IsManaged()) {
        found = candidate;
        registry.Set(key, static_cast<IEnvironmentObject*>(candidate));
        break;
      }
    if (!found) found = AutoLoad::GetItem<T>();
    if (!found) {
      engine::GameObject* g = engine::GameObject::Create("[SINGLETON]" + key.name);
      found = g->AddComponent<T>();
      registry.Set(key, static_cast<IEnvironmentObject*>(found));
    }
    found->env = ManagedEnvironment::CurrentEnvironment();
    found->Init();
  }
  return quitting ? nullptr : dynamic_cast<T*>(registry.Get(key));
}

template <class T>
void MonoSingleton<T>::Start() {
  if (_closed) return;
  ManagedEnvironment& registry = ManagedEnvironment::Instance();
  const TypeKey key = TypeKey::Of<T>();
  IEnvironmentObject* registered = registry.Get(key);
  if (!registered) {
    registry.Set(key, static_cast<IEnvironmentObject*>(this));
    env = ManagedEnvironment::CurrentEnvironment();
    Init();
  } else if (registered != static_cast<IEnvironmentObject*>(this)) {
    Deinit();
  }
}

}  // namespace vardeno::tools
