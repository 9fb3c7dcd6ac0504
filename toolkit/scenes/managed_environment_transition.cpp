// The part of the singleton registry that follows the transition curtain: it needs the
// Transition, so it lives with it rather than in the framework.
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/managed_environment.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::tools {

struct EnvironmentTransitionSwitch {
  // The transition's announcement that the old scenes are gone: switch and close the old set.
  static void OnTransition(ManagedEnvironment& registry, const TransitionEvent& e) {
    if (e.state != TransitionState::PreLoading) return;
    std::string old = registry._currentEnv;
    if (!registry.SwitchEnvironment(registry._transitionEnv))
      registry.SwitchEnvironment(registry.CreateNewEnvironment(registry._transitionEnv));
    if (registry._transitionUnsubscribe) {
      std::function<void()> unsubscribe = std::move(registry._transitionUnsubscribe);
      registry._transitionUnsubscribe = nullptr;
      unsubscribe();
    }
    if (registry._currentEnv == old) return;
    // The curtain and the frame-task holder are running this very transition: closing them
    // would stop it with the screen covered, so they move into the new set.
    Carry(registry, old, TypeKey::Of<Transition>());
    Carry(registry, old, TypeKey::Of<CoroutineHolder>());
    registry.CloseEnvironment(old, ManagedEnvironment::ROOT_NAME);
  }

  static void Carry(ManagedEnvironment& registry, const std::string& from, const TypeKey& type) {
    std::lock_guard lock(registry._lock);
    if (registry.Get(type)) return;  // the new set has its own
    ManagedEnvironment::Environment* env = registry.Find(from);
    if (!env) return;
    for (auto it = env->entries.begin(); it != env->entries.end(); ++it) {
      if (!(it->type == type)) continue;
      ManagedEnvironment::Entry entry = std::move(*it);
      env->entries.erase(it);
      if (auto* singleton = dynamic_cast<MonoSingletonBase*>(entry.Alive())) singleton->env = registry._currentEnv;
      registry.Store(std::move(entry));
      return;
    }
  }
};

void ManagedEnvironment::EnvironmentTransition(const std::string& name, std::function<void()> loadAction) {
  _transitionEnv = name;
  if (_transitionUnsubscribe) {
    std::function<void()> unsubscribe = std::move(_transitionUnsubscribe);
    _transitionUnsubscribe = nullptr;
    unsubscribe();
  }
  if (Transition* transition = Transition::Instance()) {
    engine::Ref<Transition> curtain(transition);
    int id = transition->AddListener(
        [this](Transition*, const TransitionEvent& e) { EnvironmentTransitionSwitch::OnTransition(*this, e); });
    _transitionUnsubscribe = [curtain, id] {
      if (Transition* t = curtain.Get()) t->RemoveListener(id);
    };
  }
  if (loadAction) loadAction();
}

}  // namespace vardeno::tools
