#pragma once
// Components designers place in scenes around the transition controller: LoadScene (loads a
// scene set when asked or when it wakes), OnTransition (fires selectors on curtain events),
// CinematicEvent (fires selectors on wake, on enable or on one curtain state) and
// ForceTransition (a scene-load entry for editor-bound buttons).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "toolkit/framework/selector.h"
#include "toolkit/scenes/transition_state.h"

namespace vardeno::tools {

class Transition;

class LoadScene : public engine::Component {
  ENGINE_COMPONENT(LoadScene)
 public:
  std::string sceneToLoad;
  // sceneToLoad holds a build position as decimal text.
  bool sceneNameIsAnID = false;
  std::vector<std::string> secondaryToLoad;
  bool loadOnAwake = false;
  bool useTransition = true;
  // Move the singletons to a fresh environment when the old scenes are gone.
  bool switchEnvironment = false;
  std::string environmentName;
  // The curtain style.
  int transitionSelect = 0;
  // Seconds: the curtain's pre-delay, or the wait before a load without curtain.
  float delay = 0;
  bool transitionStayEnabled = false;

  void Load();
  // Runs once, when first active: loads at once when loadOnAwake is set.
  void Awake() override;
  // Runs once on destruction: a pending load without curtain is cancelled.
  void OnDestroy() override;

 private:
  // Per frame while a load without curtain waits.
  bool Countdown();
  float _timer = 0;
  bool _abortLoading = false;
};

class OnTransition : public engine::Component {
  ENGINE_COMPONENT(OnTransition)
 public:
  std::vector<Selector> onClosing;
  // Fired on Closed: the screen is covered and the loading begins.
  std::vector<Selector> onLoading;
  std::vector<Selector> onOpening;

  // Runs once, when first active: listens to the curtain.
  void Awake() override;
  // Runs once on destruction: stops listening.
  void OnDestroy() override;

 private:
  void OnCurtain(const TransitionEvent& e);
  engine::Ref<Transition> _transition;
  int _listener = 0;
};

class CinematicEvent : public engine::Component {
  ENGINE_COMPONENT(CinematicEvent)
 public:
  enum class LaunchType { Awake = 0, Transition = 1, Enable = 2 };
  LaunchType typeLaunch = LaunchType::Awake;
  TransitionState stateTransition = TransitionState::Open;
  std::vector<Selector> onAwake;

  void LaunchCinematic();
  // Runs every time it becomes enabled and active: launches with typeLaunch Enable.
  void OnEnable() override;
  // Runs before the first update: launches with Awake, starts listening with Transition.
  void Start() override;
  // Runs once on destruction: stops listening.
  void OnDestroy() override;

 private:
  engine::Ref<Transition> _transition;
  int _listener = 0;
};

class ForceTransition : public engine::Component {
  ENGINE_COMPONENT(ForceTransition)
 public:
  void LoadSceneByName(const std::string& name);
};

}  // namespace vardeno::tools
