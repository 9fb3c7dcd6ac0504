/*
 * Runs the frame loop and keeps the hooks that other subsystems plug into its steps. RunFrame
 * moves time on, then alternates world passes, routine resumes and hook lists, all on the calling
 * thread. `_step` tells callbacks which step is running; RunHooks sets it only when the hooks
 * begin, so RunFrame sets it itself before a pass that comes ahead of them.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

Engine& Engine::Instance() {
  static Engine* engine = new Engine();  // never destroyed: components may outlive static teardown
  return *engine;
}

RoutineScheduler& CurrentScheduler() { return Engine::Instance().routines(); }

// upper_bound finds the first hook with a greater order, so equals keep their order of adding:
// with orders 0, 0, 5, another 0 goes in at index 2.
int Engine::AddHook(EFrameStep step, std::function<void()> hook, int order) {
  auto& list = _hooks[static_cast<int>(step)];
  int id = _nextHookId++;
  Hook h{id, order, std::move(hook)};
  auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& x) { return o < x.order; });
  list.insert(at, std::move(h));
  return id;
}

void Engine::RemoveHook(int id) {
  for (auto& list : _hooks) std::erase_if(list, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(EFrameStep step) {
  _step = step;
  auto& list = _hooks[static_cast<int>(step)];
  for (size_t i = 0; i < list.size(); ++i) list[i].fn();
}

void Engine::RunFrame(float unscaledDeltaSeconds) {
  _inFrame = true;
  Time::Advance(unscaledDeltaSeconds);
  // Read after Advance, so both routine steps below get the number of the frame now running.
  int64_t frame = Time::frameCount();

  RunHooks(EFrameStep::Input);

  _step = EFrameStep::Update;
  _world.RunStarts();
  _world.RunPass(World::EPass::Update);
  RunHooks(EFrameStep::Update);

  _step = EFrameStep::Routines;
  _routines.ResumeUpdateStep(frame);
  RunHooks(EFrameStep::Routines);

  RunHooks(EFrameStep::Animation);

  _step = EFrameStep::LateUpdate;
  _world.RunPass(World::EPass::LateUpdate);
  RunHooks(EFrameStep::LateUpdate);

  _step = EFrameStep::Destruction;
  _world.ProcessDestroyQueue();
  SceneManager::ProcessFrame();
  RunHooks(EFrameStep::Destruction);

  RunHooks(EFrameStep::Render);

  _step = EFrameStep::EndOfFrame;
  _routines.ResumeEndOfFrameStep(frame);
  _world.RunPass(World::EPass::FrameEnd);
  RunHooks(EFrameStep::EndOfFrame);

  _routines.Collect();
  _world.Compact();
  _inFrame = false;
}

void Engine::RunFrames(int count, float deltaSeconds) {
  // A quit request lets the current frame finish and stops the next; one already pending means no
  // frame runs.
  for (int i = 0; i < count && !_quitRequested; ++i) RunFrame(deltaSeconds);
}

void Engine::NotifyQuitting() {
  if (_quitting) return;
  // Set before the callbacks, so that a nested call from one of them returns at once.
  _quitting = true;
  _applicationQuitting.Invoke();
  _world.RunPass(World::EPass::ApplicationQuit);
}

void Engine::Reset() {
  // Listeners run first, while scenes, objects and routines have yet to be torn down.
  _resetting.Invoke();
  SceneManager::Reset();
  _world.ProcessDestroyQueue();
  _routines.StopAll();
  _routines.Collect();
  _world._pendingStart.clear();
  _world._destroyObjects.clear();
  _world._destroyComponents.clear();
  _world.Compact();
  _world._live.clear();
  Time::Reset();
  _quitRequested = false;
  _quitting = false;
  _inFrame = false;
}

}  // namespace engine
