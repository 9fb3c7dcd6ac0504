#pragma once
// The singleton registry: one object per type inside each named environment. The game runs
// in the root environment; a scene load may move to a fresh one and close the old, which
// closes every manager of the old set at once.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "toolkit/framework/environment_object.h"
#include "toolkit/framework/type_key.h"

namespace vardeno::tools {

class ManagedEnvironment {
 public:
  static constexpr const char* ROOT_NAME = "Root Environment";

  // Created on first use, under a lock.
  static ManagedEnvironment& Instance();
  static std::string CurrentEnvironment();

  // The live object registered for the type in the current (or the named) environment, or none.
  IEnvironmentObject* Get(const TypeKey& type) const;
  IEnvironmentObject* Get(const TypeKey& type, const std::string& envName) const;
  template <class T>
  T* Get() const {
    return dynamic_cast<T*>(Get(TypeKey::Of<T>()));
  }
  // Registers in the current environment; an object already there is closed first. Scene
  // components and data assets stay owned by the engine (the entry reads as none once they are
  // destroyed); plain objects are owned by the registry.
  void Set(const TypeKey& type, IEnvironmentObject* object);
  void Set(const TypeKey& type, std::shared_ptr<IEnvironmentObject> object);

  // The name used: name when free, else name + "_" + the first free three-digit counter.
  std::string CreateNewEnvironment(const std::string& name);
  bool SwitchEnvironment(const std::string& name);
  // Closes every object of the environment and removes it; the root is never closed.
  bool CloseEnvironment(const std::string& name, const std::string& toEnv = ROOT_NAME);
  bool HasEnvironment(const std::string& name) const { return Find(name) != nullptr; }
  std::string ToString() const;

  // Remembers the destination, listens to the current environment's Transition and runs the
  // load action; when the curtain announces that the old scenes are gone, switches to the
  // destination (made when missing) and closes the old environment. Defined with the
  // transition controller in toolkit/scenes.
  void EnvironmentTransition(const std::string& name, std::function<void()> loadAction);

 private:
  ManagedEnvironment();
  struct Entry {
    TypeKey type;
    IEnvironmentObject* object = nullptr;
    std::shared_ptr<engine::LifeToken> life;
    std::shared_ptr<IEnvironmentObject> owned;
    IEnvironmentObject* Alive() const;
  };
  struct Environment {
    std::string name;
    std::vector<Entry> entries;
  };
  Environment* Find(const std::string& name);
  const Environment* Find(const std::string& name) const;
  void Store(Entry entry);
  void Clear();

  // Singleton families may be first used from several threads at once: every change of the
  // registry holds this lock, never while an object's OnClose runs.
  mutable std::recursive_mutex _lock;
  std::vector<Environment> _environments;
  std::string _currentEnv = ROOT_NAME;
  std::string _transitionEnv;
  // Undoes the subscription EnvironmentTransition made.
  std::function<void()> _transitionUnsubscribe;
  friend struct EnvironmentTransitionSwitch;
};

}  // namespace vardeno::tools
