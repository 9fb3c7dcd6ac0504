/*
 * Holds named environments, each with at most one object per type, and a current environment that
 * lookups and registrations use by default. Objects are closed when another replaces them or when
 * their environment is closed, and in both cases OnClose runs after the lock is released, because
 * it may call back into the registry. The lock is recursive, since the public methods call one
 * another while holding it.
 */
#include "toolkit/framework/managed_environment.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {

// Engine objects carry a life token whose object becomes null on destruction, so the raw pointer
// is not used after that. An entry without a token counts as alive as long as its pointer is set.
IEnvironmentObject* ManagedEnvironment::Entry::Alive() const {
  if (!object) return nullptr;
  if (life && !life->object) return nullptr;
  return object;
}

ManagedEnvironment::ManagedEnvironment() { _environments.push_back({ROOT_NAME, {}}); }

ManagedEnvironment& ManagedEnvironment::Instance() {
  static std::mutex creation;
  static ManagedEnvironment* instance = nullptr;
  std::lock_guard lock(creation);
  if (!instance) {
    instance = new ManagedEnvironment();  // lives for the whole process
    // A reset engine has destroyed every registered object: start again from the root.
    OnEngineReset([] { Instance().Clear(); });
  }
  return *instance;
}

std::string ManagedEnvironment::CurrentEnvironment() {
  ManagedEnvironment& r = Instance();
  std::lock_guard lock(r._lock);
  return r._currentEnv;
}

// Drops the entries without calling OnClose, as the engine objects behind them are already
// destroyed.
void ManagedEnvironment::Clear() {
  std::lock_guard lock(_lock);
  _environments.clear();
  _environments.push_back({ROOT_NAME, {}});
  _currentEnv = ROOT_NAME;
  _transitionEnv.clear();
  _transitionUnsubscribe = nullptr;
}

ManagedEnvironment::Environment* ManagedEnvironment::Find(const std::string& name) {
  for (auto& e : _environments)
    if (e.name == name) return &e;
  return nullptr;
}

const ManagedEnvironment::Environment* ManagedEnvironment::Find(const std::string& name) const {
  for (auto& e : _environments)
    if (e.name == name) return &e;
  return nullptr;
}

IEnvironmentObject* ManagedEnvironment::Get(const TypeKey& type) const {
  std::lock_guard lock(_lock);
  return Get(type, _currentEnv);
}

IEnvironmentObject* ManagedEnvironment::Get(const TypeKey& type, const std::string& envName) const {
  std::lock_guard lock(_lock);
  const Environment* env = Find(envName);
  if (!env) return nullptr;
  for (const Entry& e : env->entries)
    if (e.type == type) return e.Alive();
  // An unknown type and an unknown environment both read as null, just like a destroyed object.
  return nullptr;
}

void ManagedEnvironment::Set(const TypeKey& type, IEnvironmentObject* object) {
  Entry entry{type, object, nullptr, nullptr};
  // Only engine objects have a life token; for others the cast gives null and the entry goes
  // without one.
  if (auto* o = dynamic_cast<engine::Object*>(object)) entry.life = o->Life();
  Store(std::move(entry));
}

void ManagedEnvironment::Set(const TypeKey& type, std::shared_ptr<IEnvironmentObject> object) {
  // The raw pointer is taken first, because the shared pointer is moved into the entry.
  IEnvironmentObject* raw = object.get();
  Entry entry{type, raw, nullptr, std::move(object)};
  if (auto* o = dynamic_cast<engine::Object*>(raw)) entry.life = o->Life();
  Store(std::move(entry));
}

// Replaces or adds the entry for its type. The old entry is moved out under the lock and closed
// after it, so its OnClose already finds the new object registered.
void ManagedEnvironment::Store(Entry entry) {
  std::optional<Entry> previous;
  {
    std::lock_guard lock(_lock);
    Environment* env = Find(_currentEnv);
    // The current environment may be absent from the list, so it is made here when needed.
    if (!env) {
      _environments.push_back({_currentEnv, {}});
      env = &_environments.back();
    }
    auto it = std::find_if(env->entries.begin(), env->entries.end(), [&](const Entry& e) { return e.type == entry.type; });
    if (it == env->entries.end()) {
      env->entries.push_back(std::move(entry));
      return;
    }
    previous = std::move(*it);
    *it = std::move(entry);
    // Registering the same object again must not close it.
    if (previous->Alive() == it->object) return;
  }
  if (IEnvironmentObject* old = previous->Alive()) old->OnClose();
  // previous (and a plain object it owned) goes here
}

// If Level and Level_001 exist, asking for Level creates Level_002. The new environment does not
// become the current one.
std::string ManagedEnvironment::CreateNewEnvironment(const std::string& name) {
  std::lock_guard lock(_lock);
  std::string used = name;
  for (int counter = 1; Find(used); ++counter) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%03d", counter);
    used = name + suffix;
  }
  _environments.push_back({used, {}});
  return used;
}

// Changes only which environment is current; nothing is closed, and an unknown name leaves
// everything as it was.
bool ManagedEnvironment::SwitchEnvironment(const std::string& name) {
  std::lock_guard lock(_lock);
  if (!Find(name)) return false;
  engine::Log::Info("On Switch from : " + _currentEnv + " to " + name + "\n" + ToString());
  _currentEnv = name;
  return true;
}

bool ManagedEnvironment::CloseEnvironment(const std::string& name, const std::string& toEnv) {
  std::vector<Entry> entries;
  {
    std::lock_guard lock(_lock);
    if (name == ROOT_NAME || !Find(name)) return false;
    // A copy, so OnClose can change the registry during the loop, and plain objects stay alive
    // until this function returns.
    entries = Find(name)->entries;
  }
  // OnClose may use the registry.
  for (const Entry& e : entries)
    if (IEnvironmentObject* o = e.Alive()) o->OnClose();
  std::lock_guard lock(_lock);
  // Removed before switching, so a toEnv that names the closed environment is not found and the
  // root is used instead.
  std::erase_if(_environments, [&](const Environment& env) { return env.name == name; });
  if (_currentEnv == name && !SwitchEnvironment(toEnv)) {
    // The current environment is gone; never stay in it.
    _currentEnv = ROOT_NAME;
  }
  engine::Log::Info("On Close : " + name + "\n" + ToString());
  return true;
}

std::string ManagedEnvironment::ToString() const {
  std::lock_guard lock(_lock);
  std::string s = "Active Environment : " + _currentEnv + "\n\n";
  for (const Environment& env : _environments) {
    s += "Environment : " + env.name + ",";
    for (const Entry& e : env.entries) {
      IEnvironmentObject* o = e.Alive();
      s += "\n\t- " + e.type.fullName + " = " + (o ? o->EnvironmentText() : std::string("null"));
    }
    s += "\n\n";
  }
  return s;
}

}  // namespace vardeno::tools
