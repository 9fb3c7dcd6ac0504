/*
 * Runs the curtain around scene loads and other work as coroutines. A request goes through Run,
 * which shows the curtain object and hands the routine to CoroutineHolder; the routine then awaits
 * Closing, does its work and awaits Opening, with Announce telling listeners each phase. _loading
 * marks a running transition: requests are refused while it is set, and the routine clears it as
 * its last step. _routine lets AbortAll and OnDestroy stop the work from outside, and
 * _unloadListener is tied to the scene manager, so both must be released when a transition is cut
 * short.
 */
#include "toolkit/scenes/transition.h"

#include <algorithm>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/reduced_motion.h"

namespace vardeno::tools {

const char* TransitionStateName(TransitionState state) {
  switch (state) {
    case TransitionState::Closed: return "Closed";
    case TransitionState::Closing: return "Closing";
    case TransitionState::Loaded: return "Loaded";
    case TransitionState::Open: return "Open";
    case TransitionState::Opening: return "Opening";
    case TransitionState::PreOpening: return "PreOpening";
    case TransitionState::PreClosing: return "PreClosing";
    case TransitionState::PreLoading: return "PreLoading";
    case TransitionState::Loading: return "Loading";
  }
  return "?";
}

Transition::Transition(const Transition& o)
    : MonoSingleton(o),
      delay(o.delay),
      inTrigger(o.inTrigger),
      outTrigger(o.outTrigger),
      transitionSelect(o.transitionSelect),
      _preDelay(o._preDelay),
      _shouldStayEnabled(o._shouldStayEnabled) {}

// ---- singleton life ----

void Transition::Init() {
  gameObject().SetActive(false);
  if (!gameObject().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void Transition::Deinit() {
  if (!quit && !engine::Engine::Instance().isQuitting()) engine::Destroy(&gameObject());
}

void Transition::OnDestroy() {
  // The routine is held by CoroutineHolder and the unload listener captures this, so neither ends
  // just because this component does.
  _routine.Stop();
  StopListeningToUnloads();
  MonoSingleton::OnDestroy();
}

// ---- requests ----

void Transition::Run(engine::Routine routine) {
  gameObject().SetActive(true);
  _routine = CoroutineHolder::HoldCoroutine(std::move(routine));
}

void Transition::LoadSceneByName_Transition(const std::string& name, WaitCondition waitFor, float preDelay,
                                            bool shouldStayEnabled) {
  LoadSceneByName_Transition(std::vector<std::string>{name}, std::move(waitFor), preDelay, shouldStayEnabled);
}

void Transition::LoadSceneByName_Transition(const std::vector<std::string>& names, WaitCondition waitFor,
                                            float preDelay, bool shouldStayEnabled) {
  // Stored ahead of the busy test: a running load reads _shouldStayEnabled at its end, so even a
  // dropped request decides whether the curtain object stays active.
  _preDelay = preDelay;
  _shouldStayEnabled = shouldStayEnabled;
  if (_loading) return;
  Run(LoadScene(std::move(waitFor), names));
}

void Transition::LoadSceneByID_Transition(int id, WaitCondition waitFor, float preDelay, bool shouldStayEnabled) {
  std::string path = engine::SceneManager::GetScenePathByBuildIndex(id);
  std::string name = std::filesystem::path(path).stem().string();
  LoadSceneByName_Transition(name, std::move(waitFor), preDelay, shouldStayEnabled);
}

void Transition::InOutTransition(Action transitionHalf, WaitCondition waitFor, Action transitionOver) {
  if (_loading) return;
  Run(InOut(std::move(transitionHalf), std::move(waitFor), std::move(transitionOver)));
}

void Transition::InOutTransition(Action transitionHalf, float waitForTime, Action transitionOver) {
  if (_loading) return;
  Run(InOut(std::move(transitionHalf), waitForTime, std::move(transitionOver)));
}

void Transition::SetTransition(int num) {
  if (transitionSelect) transitionSelect->delay = static_cast<float>(num);
}

void Transition::AbortAll() {
  if (!_loading) return;
  // Cleared by hand because a stopped routine never reaches its own last line; otherwise later
  // requests would be refused.
  _loading = false;
  gameObject().SetActive(false);
  StopListeningToUnloads();
  _routine.Stop();
  _routine = {};
}

// ---- phases ----

void Transition::Announce(TransitionState state) {
  if (transitionEvent.Empty()) return;
  transitionEvent.Invoke(this, TransitionEvent{state});
}

engine::Animator* Transition::CurtainAnimator() const {
  engine::GameObject* curtain = inTrigger.item.Get();
  return curtain ? curtain->GetComponent<engine::Animator>() : nullptr;
}

engine::Routine Transition::PlayAndMeasure(DataEnum_Animation& trigger, float* seconds) {
  *seconds = 0;
  // The animator can go away during a co_await below, so it is held in a Ref and tested again
  // after each one; without it the result stays 0.
  engine::Ref<engine::Animator> animator(CurtainAnimator());
  int before = animator ? animator->GetCurrentAnimatorStateInfo(0).shortNameHash : 0;
  if (animator) animator->speed = ReducedMotion::AnimatorSpeed();
  trigger.Play();
  co_await engine::WaitFrame{};
  if (!animator) co_return;
  if (animator->GetCurrentAnimatorStateInfo(0).shortNameHash == before)
    co_await engine::WaitUntil{[&animator, before] {
      return !animator || animator->IsInTransition(0) || animator->GetCurrentAnimatorStateInfo(0).shortNameHash != before;
    }};
  // During a blend the time is the blend plus the state being entered, such as 0.25 + 1 = 1.25
  // seconds, before Shorten adapts it to reduced motion.
  if (!animator) co_return;
  // The states' lengths are at the animator's normal speed.
  if (animator->IsInTransition(0))
    *seconds = animator->GetAnimatorTransitionInfo(0).duration + animator->GetNextAnimatorStateInfo(0).length;
  else
    *seconds = animator->GetCurrentAnimatorStateInfo(0).length;
  *seconds = ReducedMotion::Shorten(*seconds);
}

engine::Routine Transition::Closing() {
  Announce(TransitionState::PreClosing);
  if (transitionSelect) transitionSelect->Play();
  co_await engine::WaitSeconds{_preDelay};
  float closingTime = 0;
  co_await PlayAndMeasure(inTrigger, &closingTime);
  Announce(TransitionState::Closing);
  co_await engine::WaitSeconds{closingTime};
  Announce(TransitionState::Closed);
}

engine::Routine Transition::Opening() {
  Announce(TransitionState::PreOpening);
  float openingTime = 0;
  co_await PlayAndMeasure(outTrigger, &openingTime);
  Announce(TransitionState::Opening);
  co_await engine::WaitSeconds{openingTime};
  Announce(TransitionState::Open);
}

engine::Routine Transition::LoadScene(WaitCondition waitFor, std::vector<std::string> names) {
  if (_loading) co_return;
  _loading = true;
  co_await Closing();

  double start = engine::Time::time();
  // Listed before the first load, which replaces these scenes; the pointers serve only for
  // comparison later.
  _scenesToUnload.clear();
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
    _scenesToUnload.push_back(engine::SceneManager::GetSceneAt(i));
  StopListeningToUnloads();
  // In place before the first load starts, so no unload it causes is missed.
  _unloadListener = engine::SceneManager::sceneUnloaded().Add([this](engine::Scene* s) { OnActiveScenesUnloaded(s); });

  for (size_t i = 0; i < names.size(); ++i) {
    auto mode = i == 0 ? engine::ELoadSceneMode::Single : engine::ELoadSceneMode::Additive;
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(names[i], mode);
    if (!op || !op->scene) continue;  // an unknown name: the engine has reported it
    // By handle: a scene unloaded before it finished loading is freed.
    int handle = op->scene->handle();
    co_await engine::WaitUntil{[handle] {
      engine::Scene* scene = engine::SceneManager::GetSceneByHandle(handle);
      return !scene || scene->isLoaded();
    }};
  }

  // Comes after the waits above, so listeners hear Loading when the started loads have finished or
  // their scenes are gone.
  Announce(TransitionState::Loading);
  // The minimum counts from the end of Closing and includes the loading: with 1.5 seconds and
  // loads taking 1, 0.5 is left; loads taking 2 add no wait.
  const float closedFor = ReducedMotion::Shorten(delay);
  co_await engine::WaitUntil{[start, closedFor] { return engine::Time::time() - start >= closedFor; }};
  Announce(TransitionState::Loaded);
  if (waitFor) co_await engine::WaitUntil{[&waitFor] { return waitFor(); }};

  co_await Opening();
  StopListeningToUnloads();
  gameObject().SetActive(_shouldStayEnabled);
  _routine = {};
  _loading = false;
}

void Transition::OnActiveScenesUnloaded(engine::Scene* scene) {
  auto it = std::find(_scenesToUnload.begin(), _scenesToUnload.end(), scene);
  if (it == _scenesToUnload.end()) return;
  _scenesToUnload.erase(it);
  // With scenes A and B listed, the unload of A is silent and that of B announces PreLoading, once
  // per load.
  if (!_scenesToUnload.empty()) return;
  StopListeningToUnloads();
  Announce(TransitionState::PreLoading);
}

void Transition::StopListeningToUnloads() {
  if (_unloadListener) engine::SceneManager::sceneUnloaded().Remove(_unloadListener);
  _unloadListener = 0;
}

// Public, so it can be awaited without Run; it therefore tests the flag and shows the curtain
// itself. Unlike LoadScene it announces neither PreLoading nor Loading, and it hides the curtain
// at the end whatever _shouldStayEnabled says.
engine::Routine Transition::InOut(Action transitionHalf, WaitCondition waitFor, Action transitionOver) {
  if (_loading) co_return;
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  _loading = true;
  co_await Closing();
  if (transitionHalf) transitionHalf();
  Announce(TransitionState::Loaded);
  if (waitFor) co_await engine::WaitUntil{[&waitFor] { return waitFor(); }};
  co_await Opening();
  // _loading is still set here, so a transition requested from transitionOver is dropped.
  if (transitionOver) transitionOver();
  gameObject().SetActive(false);
  _routine = {};
  _loading = false;
}

engine::Routine Transition::InOut(Action transitionHalf, float waitForTime, Action transitionOver) {
  // The clock starts before Closing: a wait of 2 seconds with a closing of 0.5 leaves 1.5 after
  // transitionHalf, and none if closing took longer than 2.
  double start = engine::Time::time();
  co_await InOut(std::move(transitionHalf), [start, waitForTime] { return engine::Time::time() >= start + waitForTime; },
                 std::move(transitionOver));
}

}  // namespace vardeno::tools
