/*
 * Lets scene objects start a load and react to the transition controller. LoadScene either counts
 * down by itself through CoroutineHolder or builds an action that asks the controller for a
 * curtained load. OnTransition and CinematicEvent register listeners that capture this, so each
 * keeps the controller in a Ref along with its listener id, and OnDestroy must remove the
 * listener; id 0 means none is registered.
 */
#include "toolkit/scenes/scene_components.h"

#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/managed_environment.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::tools {

// ---- LoadScene ----

void LoadScene::Awake() {
  if (loadOnAwake) Load();
}

void LoadScene::OnDestroy() { _abortLoading = true; }

void LoadScene::Load() {
  if (!useTransition) {
    _timer = delay;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Of<&LoadScene::Countdown>(this));
    return;
  }
  Transition* transition = Transition::Instance();
  if (!transition) return;
  if (transition->transitionSelect) transition->SetTransition(transitionSelect);
  engine::Ref<Transition> curtain(transition);
  std::function<void()> action;
  if (sceneNameIsAnID) {
    int id = std::atoi(sceneToLoad.c_str());
    float preDelay = delay;
    bool stay = transitionStayEnabled;
    action = [curtain, id, preDelay, stay] {
      if (Transition* t = curtain.Get()) t->LoadSceneByID_Transition(id, nullptr, preDelay, stay);
    };
  } else {
    // The main scene goes first because the controller loads the first name in Single mode and the
    // rest additively: "A" with secondaries "" and "B" becomes A, B.
    std::vector<std::string> scenes{sceneToLoad};
    for (const std::string& s : secondaryToLoad)
      if (!s.empty()) scenes.push_back(s);
    float preDelay = delay;
    bool stay = transitionStayEnabled;
    action = [curtain, scenes, preDelay, stay] {
      if (Transition* t = curtain.Get()) t->LoadSceneByName_Transition(scenes, nullptr, preDelay, stay);
    };
  }
  // EnvironmentTransition adds its listener before it runs the action, so it hears this load's
  // PreLoading.
  if (switchEnvironment) ManagedEnvironment::Instance().EnvironmentTransition(environmentName, action);
  else action();
}

bool LoadScene::Countdown() {
  // Time is taken off before the test: a delay of 1 at 0.4 seconds a frame gives 0.6, 0.2, -0.2
  // and loads on the third call.
  _timer -= engine::Time::deltaTime();
  if (_abortLoading) return false;
  if (_timer > 0) return true;
  engine::SceneManager::LoadSceneAsync(sceneToLoad, engine::ELoadSceneMode::Single);
  return false;
}

// ---- OnTransition ----

void OnTransition::Awake() {
  Transition* t = Transition::Instance();
  if (!t) return;
  _transition = t;
  _listener = t->AddListener([this](Transition*, const TransitionEvent& e) { OnCurtain(e); });
}

void OnTransition::OnDestroy() {
  if (Transition* t = _transition.Get(); t && _listener) t->RemoveListener(_listener);
  _listener = 0;
}

void OnTransition::OnCurtain(const TransitionEvent& e) {
  std::vector<Selector>* fired = nullptr;
  switch (e.state) {
    case TransitionState::Closing:
      fired = &onClosing;
      break;
    case TransitionState::Closed:
      fired = &onLoading;
      break;
    case TransitionState::Opening:
      fired = &onOpening;
      break;
    default:
      // States without a list, TransitionState::Loading among them, fire nothing; onLoading
      // belongs to Closed.
      return;
  }
  for (Selector& s : *fired) s.Fire();
}

// ---- CinematicEvent ----

void CinematicEvent::LaunchCinematic() {
  for (Selector& s : onAwake) s.Fire();
}

void CinematicEvent::OnEnable() {
  if (typeLaunch == LaunchType::Enable) LaunchCinematic();
}

void CinematicEvent::Start() {
  if (typeLaunch == LaunchType::Awake) {
    LaunchCinematic();
  } else if (typeLaunch == LaunchType::Transition) {
    Transition* t = Transition::Instance();
    if (!t) return;
    _transition = t;
    _listener = t->AddListener([this](Transition*, const TransitionEvent& e) {
      // Launches each time the state is announced until the component is destroyed, not just the
      // first time.
      if (e.state == stateTransition) LaunchCinematic();
    });
  }
}

void CinematicEvent::OnDestroy() {
  if (Transition* t = _transition.Get(); t && _listener) t->RemoveListener(_listener);
  _listener = 0;
}

// ---- ForceTransition ----

void ForceTransition::LoadSceneByName(const std::string& name) {
  if (Transition* t = Transition::Instance()) t->LoadSceneByName_Transition(name, nullptr, 0, false);
}

}  // namespace vardeno::tools
