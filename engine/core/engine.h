#pragma once
// The frame dispatcher. One RunFrame() is, in this order:
//   1. Input        input hooks sample devices and scripted input (key down/up flags hold for this frame)
//   2. Update       pending Start() calls, then Update() of every enabled, active component
//   3. Routines     routines waiting a frame, seconds or a condition resume
//   4. Animation    animation hooks advance controllers and fire animation events
//   5. LateUpdate   LateUpdate() of every enabled, active component, then late hooks
//   6. Destruction  deferred destruction, then scene unloads and loads
//   7. Render       render hooks draw the frame
//   8. EndOfFrame   end-of-frame routines resume, then OnFrameEnd() of every component
// Hooks of one step run in ascending order, then in the order they were added.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace engine {

enum class EFrameStep { Input = 0, Update, Routines, Animation, LateUpdate, Destruction, Render, EndOfFrame, Count };

class Engine {
 public:
  static Engine& Instance();

  void RunFrame(float unscaledDeltaSeconds);
  // Fixed-step runner for tests and tools.
  void RunFrames(int count, float deltaSeconds = 1.0f / 60.0f);

  int AddHook(EFrameStep step, std::function<void()> hook, int order = 0);
  void RemoveHook(int id);

  void RequestQuit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }
  // Takes a quit request back (a monkey run keeps going when a random key asks to quit).
  void CancelQuitRequest() { _quitRequested = false; }
  // Runs OnApplicationQuit on active components and raises applicationQuitting.
  void NotifyQuitting();
  bool isQuitting() const { return _quitting; }
  Event<>& applicationQuitting() { return _applicationQuitting; }
  // Raised by Reset(), so that subsystems drop their per-run state.
  Event<>& resetting() { return _resetting; }

  // Destroys every object, routine and scene; clears time and the quit flags. Hooks,
  // registered scenes and templates stay.
  void Reset();
  bool inFrame() const { return _inFrame; }
  EFrameStep currentStep() const { return _step; }

  World& world() { return _world; }
  RoutineScheduler& routines() { return _routines; }

 private:
  Engine() = default;
  void RunHooks(EFrameStep step);

  struct Hook {
    int id;
    int order;
    std::function<void()> fn;
  };
  std::vector<Hook> _hooks[static_cast<int>(EFrameStep::Count)];
  int _nextHookId = 1;
  World _world;
  RoutineScheduler _routines;
  bool _quitRequested = false;
  bool _quitting = false;
  bool _inFrame = false;
  EFrameStep _step = EFrameStep::Input;
  Event<> _applicationQuitting;
  Event<> _resetting;
};

}  // namespace engine
