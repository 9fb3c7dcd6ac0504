#pragma once
// Runs started routines at their steps of the frame (see engine/core/engine.h).
#include <cstdint>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(RoutineTask* task);
  void StopOwnedBy(const Component* owner);
  void StopAll();

  // Frame step 3: frame, time and condition waits.
  void ResumeUpdateStep(int64_t frame);
  // Frame step 8: end-of-frame waits.
  void ResumeEndOfFrameStep(int64_t frame);
  // Frees the tasks that finished or were stopped.
  void Collect();

  // The first frame a wait set now may resume in.
  int64_t EligibleFrame(EWaitKind kind) const;
  size_t RunningCount() const;

 private:
  void Resume(RoutineTask* task);
  bool Ready(RoutineTask* task, int64_t frame) const;
  RoutineTask* NewTask();
  void Release(RoutineTask* task);

  std::vector<RoutineTask*> _tasks;  // in start order
  std::vector<RoutineTask*> _free;
  std::vector<RoutineTask*> _allTasks;  // owned
  int64_t _frame = 0;
  int64_t _updateStepDone = -1;
  int64_t _endStepDone = -1;
  bool _collectPending = false;
};

}  // namespace engine
