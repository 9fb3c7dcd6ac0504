#pragma once
// The transition controller: every scene change closes an animated curtain, unloads the old
// scenes and loads the new ones behind it, keeps it shut for a minimum time and opens it again,
// announcing each phase. InOutTransition runs the same curtain around any piece of work.
// Its object is the curtain; it is a singleton that survives scene loads.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "toolkit/framework/data_enum_animation.h"
#include "toolkit/framework/mono_singleton.h"
#include "toolkit/scenes/transition_state.h"

namespace vardeno::tools {

class Transition : public MonoSingleton<Transition> {
  ENGINE_COMPONENT(Transition)
 public:
  using WaitCondition = std::function<bool()>;
  using Action = std::function<void()>;
  using Listener = std::function<void(Transition* sender, const TransitionEvent& e)>;

  // Minimum seconds between the end of the closing and the start of the opening of a load.
  float delay = 1.5f;
  // The closing parameter; its object's animator is the one watched in both directions.
  DataEnum_Animation inTrigger;
  DataEnum_Animation outTrigger;
  // Played at every closing; its delay number selects the curtain's style.
  std::optional<AnimationTrigger> transitionSelect;
  engine::Event<Transition*, const TransitionEvent&> transitionEvent;

  Transition() = default;
  // A copy has the settings, not the listeners or a running transition.
  Transition(const Transition& o);

  // Requests made while a transition runs are dropped (preDelay and shouldStayEnabled are
  // still stored). The first name replaces every loaded scene, the others are added.
  void LoadSceneByName_Transition(const std::string& name, WaitCondition waitFor = nullptr, float preDelay = 0,
                                  bool shouldStayEnabled = false);
  void LoadSceneByName_Transition(const std::vector<std::string>& names, WaitCondition waitFor = nullptr,
                                  float preDelay = 0, bool shouldStayEnabled = false);
  // The scene at a build position, by its name.
  void LoadSceneByID_Transition(int id, WaitCondition waitFor = nullptr, float preDelay = 0,
                                bool shouldStayEnabled = false);
  // Close, run transitionHalf, wait (a condition, or seconds counted from the request), open,
  // run transitionOver.
  void InOutTransition(Action transitionHalf, WaitCondition waitFor, Action transitionOver);
  void InOutTransition(Action transitionHalf, float waitForTime, Action transitionOver);
  engine::Routine InOut(Action transitionHalf, WaitCondition waitFor, Action transitionOver);
  engine::Routine InOut(Action transitionHalf, float waitForTime, Action transitionOver);
  // Stores the style value played at the next closings (when there is a style parameter).
  void SetTransition(int num);
  // Stops a running transition where it is and hides the curtain; nothing is announced.
  void AbortAll();

  int AddListener(Listener listener) { return transitionEvent.Add(std::move(listener)); }
  void RemoveListener(int id) { transitionEvent.Remove(id); }

  bool loading() const { return _loading; }
  float preDelay() const { return _preDelay; }
  bool shouldStayEnabled() const { return _shouldStayEnabled; }

  // As the singleton: hides the curtain and keeps it across scene loads.
  void Init() override;
  // Torn down as the singleton: the curtain object goes too (while the game runs).
  void Deinit() override;
  // Runs when destroyed: a transition in progress stops with it.
  void OnDestroy() override;

 private:
  void Announce(TransitionState state);
  engine::Animator* CurtainAnimator() const;
  // Plays the parameter and waits until the curtain's animator has left its state; returns
  // through *seconds how long the animation it entered lasts.
  engine::Routine PlayAndMeasure(DataEnum_Animation& trigger, float* seconds);
  engine::Routine Closing();
  engine::Routine Opening();
  engine::Routine LoadScene(WaitCondition waitFor, std::vector<std::string> names);
  void OnActiveScenesUnloaded(engine::Scene* scene);
  void StopListeningToUnloads();
  void Run(engine::Routine routine);

  float _preDelay = 0;
  bool _shouldStayEnabled = false;
  bool _loading = false;
  std::vector<engine::Scene*> _scenesToUnload;
  int _unloadListener = 0;
  engine::RoutineHandle _routine;
};

}  // namespace vardeno::tools
