/*
 * Offers one call for playing the different kinds of animation record, and routines that wait and
 * then call back. A routine needs something to step it, as PlayAfter arranges by passing Timer to
 * the frame-task holder. Callbacks are taken by value, so they live in the coroutine frame across
 * the wait.
 */
#include "toolkit/framework/game_actions.h"

#include "engine/core/time.h"

namespace vardeno::tools {

void GameActions::PlayAnimations(std::vector<AnimationTrigger>& triggers) {
  for (AnimationTrigger& t : triggers) t.Play();
}
void GameActions::PlayAnimations(AnimationTrigger& trigger) { trigger.Play(); }
// The elements are plain records, so each plays at once with value 0; the delayed kinds have their
// own overloads.
void GameActions::PlayAnimations(std::vector<DataEnum_Animation>& records) {
  for (DataEnum_Animation& r : records) r.Play();
}
void GameActions::PlayAnimations(DataEnum_Animation& record) { record.Play(); }
void GameActions::PlayAnimations(DataEnum_Animation_Delayed& record) { record.Play(); }
void GameActions::PlayAnimations(DataEnum_Animation_RandomDelayed& record) { record.Play(); }

void GameActions::PlayAnimations(engine::Animator* animator, const std::string& trigger) {
  if (!animator) return;
  DataEnum_Animation::PlayOn(&animator->gameObject(), animator, trigger, true,
                             DataEnum_Animation::ParameterType::Trigger, 0);
}

void GameActions::PlayAnimations(engine::GameObject* object, const std::string& trigger) {
  if (!object) return;
  // An object without an animator can still be switched by "enable" and "disable"; other names
  // only activate it.
  DataEnum_Animation::PlayOn(object, object->GetComponent<engine::Animator>(), trigger, true,
                             DataEnum_Animation::ParameterType::Trigger, 0);
}

engine::Routine GameActions::Timer(float seconds, std::function<void()> callback) {
  double start = engine::Time::time();
  // The wait comes before the test, so even 0 seconds takes one frame. Started at 10.0 with 1
  // second, it calls back on the first frame at 11.0 or later.
  do {
    co_await engine::WaitFrame{};
  } while (engine::Time::time() - start < seconds);
  if (callback) callback();
}

engine::Routine GameActions::Timer(float seconds, std::function<void(const DataArray&)> callback, DataArray data) {
  double start = engine::Time::time();
  do {
    co_await engine::WaitFrame{};
  } while (engine::Time::time() - start < seconds);
  if (callback) callback(data);
}

engine::Routine GameActions::WaitEndOfFrame(std::function<void()> callback) {
  co_await engine::WaitEndOfFrame{};
  if (callback) callback();
}

engine::Routine GameActions::WaitNull(std::function<void()> callback) {
  co_await engine::WaitFrame{};
  if (callback) callback();
}

engine::Routine GameActions::WaitUntil(std::function<bool()> condition, std::function<void()> callback) {
  // The captured reference stays valid because condition is a parameter kept in the coroutine
  // frame. Without a condition the callback runs with no wait.
  if (condition) co_await engine::WaitUntil{[&condition] { return condition(); }};
  if (callback) callback();
}

engine::Routine GameActions::WaitUntil(std::function<bool()> condition, std::function<void(const DataArray&)> callback,
                                       DataArray data) {
  if (condition) co_await engine::WaitUntil{[&condition] { return condition(); }};
  if (callback) callback(data);
}

}  // namespace vardeno::tools
