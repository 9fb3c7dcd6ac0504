/*
 * Drives coroutines as tasks: a started routine runs at once, and its waits record in the task
 * what will wake it, for the two frame steps to check later. Start takes the coroutine frame over
 * and resumes it; a wait goes through SetWait, and the matching step calls Resume when the
 * condition is met. Nested routines share their caller's task, whose current handle names the
 * innermost frame. Finished and stopped tasks stay in the list until Collect recycles them, so
 * positions hold while a step walks it.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/frame_pool.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine {

RoutineScheduler& CurrentScheduler();

// ---- Routine ----

void* Routine::promise_type::operator new(std::size_t size) { return FramePool::Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) { FramePool::Free(p, size); }

// Runs inside the coroutine's own catch, so the bare rethrow recovers the exception's type. An
// awaiting parent never sees the exception: the whole task is marked stopped, and final_suspend
// then declines to continue the parent.
void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("Routine stopped by an exception: " + what);
  if (task) task->stopped = true;
}

// Hands control straight to the waiting parent by returning its handle, so deep nesting does not
// grow the stack. The frame stays suspended here because the parent's await_resume still has to
// destroy it. After a stop the parent is not resumed and current is left alone, so DestroyFrames
// can still find this frame.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation && p.task && !p.task->stopped) {
    p.task->current = p.continuation;
    return p.continuation;
  }
  if (p.task && !p.continuation) p.task->finished = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (_handle) _handle.destroy();
    _handle = o._handle;
    o._handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

// Runs in the parent once the child has ended. The member is cleared before the destroy, so a
// second call finds nothing to free.
void Routine::NestedAwaiter::await_resume() noexcept {
  if (child) {
    Handle done = child;
    child = nullptr;
    done.destroy();
  }
}

// The child joins the parent's task and runs at once, without waiting for a frame step. Its
// continuation is both the way back on completion and the link DestroyFrames follows.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  RoutineTask* task = parent.promise().task;
  child.promise().task = task;
  child.promise().continuation = parent;
  if (task) task->current = child;
  return child;
}

// ---- waits ----

namespace routine_detail {

RoutineTask* TaskOf(Routine::Handle h) { return h.promise().task; }

// The innermost frame becomes current, so the scheduler later resumes the nested routine that
// waits and not the root.
void SetWait(Routine::Handle h, EWaitKind kind, double wakeTime) {
  RoutineTask* t = h.promise().task;
  if (!t) return;
  t->current = h;
  t->wait = kind;
  t->wakeTime = wakeTime;
  t->eligibleFrame = CurrentScheduler().EligibleFrame(kind);
}

// Takes ownership of ctx in either case: without a task it is destroyed here, otherwise
// DropPredicate destroys it on resume or stop.
void SetPredicate(Routine::Handle h, bool (*pred)(void*), void (*destroy)(void*), void* ctx) {
  RoutineTask* t = h.promise().task;
  if (!t) {
    destroy(ctx);
    return;
  }
  SetWait(h, EWaitKind::Until, 0);
  t->predicate = pred;
  t->predicateDestroy = destroy;
  t->predicateContext = ctx;
}

}  // namespace routine_detail

// The wake time is absolute: 0.5 seconds awaited at time 10 gives 10.5. Even zero seconds
// suspends, and the routine goes on in an update step.
void WaitSeconds::await_suspend(Routine::Handle h) const {
  routine_detail::SetWait(h, EWaitKind::Seconds, Time::time() + seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  routine_detail::SetWait(h, EWaitKind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}

// ---- handles ----

bool RoutineHandle::IsRunning() const {
  // Tasks are reused, so the pointer alone proves nothing; the generation tells whether the task
  // still runs the routine this handle was made for.
  return _task && _task->generation == _generation && !_task->finished && !_task->stopped;
}

void RoutineHandle::Stop() {
  if (IsRunning()) CurrentScheduler().Stop(_task);
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
  routine_detail::SetWait(h, EWaitKind::Routine, 0);
  if (RoutineTask* t = h.promise().task) t->awaited = *this;
}

RoutineHandle StartRoutine(Routine routine) { return CurrentScheduler().Start(std::move(routine), nullptr); }

RoutineHandle StartRoutine(Routine routine, Component* owner) {
  return CurrentScheduler().Start(std::move(routine), owner);
}

// ---- scheduler ----

RoutineScheduler::~RoutineScheduler() {
  // Stopping flags the tasks and Collect destroys what frames remain, so both must come before the
  // task objects are deleted.
  StopAll();
  Collect();
  for (RoutineTask* t : _allTasks) delete t;
}

RoutineTask* RoutineScheduler::NewTask() {
  if (!_free.empty()) {
    RoutineTask* t = _free.back();
    _free.pop_back();
    return t;
  }
  auto* t = new RoutineTask();
  _allTasks.push_back(t);
  return t;
}

static void DropPredicate(RoutineTask* t) {
  if (t->predicateDestroy) t->predicateDestroy(t->predicateContext);
  t->predicate = nullptr;
  t->predicateDestroy = nullptr;
  t->predicateContext = nullptr;
}

// Frees every frame of the task, innermost first.
static void DestroyFrames(RoutineTask* t) {
  DropPredicate(t);
  // Each parent is read before its child is destroyed, because the link lives in the child's
  // promise. The root is left out of the loop and freed once afterwards.
  Routine::Handle h = t->current;
  while (h && h != t->root) {
    Routine::Handle parent = h.promise().continuation;
    h.destroy();
    h = parent;
  }
  if (t->root) t->root.destroy();
  t->root = nullptr;
  t->current = nullptr;
}

void RoutineScheduler::Release(RoutineTask* t) {
  // The generation outlives the reset: a handle made with 1 finds 2 after release and reads as not
  // running, even when the task already serves another routine.
  uint32_t gen = t->generation + 1;
  DestroyFrames(t);
  *t = RoutineTask{};
  t->generation = gen;
  _free.push_back(t);
}

// In frame 7 a condition wait set before the update step has finished may resume in frame 7, and
// one set later gets frame 8. WaitFrame always gets 8.
int64_t RoutineScheduler::EligibleFrame(EWaitKind kind) const {
  int64_t frame = Time::frameCount();
  switch (kind) {
    case EWaitKind::Frame:
      return frame + 1;
    case EWaitKind::EndOfFrame:
      return _endStepDone >= frame ? frame + 1 : frame;
    default:
      return _updateStepDone >= frame ? frame + 1 : frame;
  }
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  if (!routine.Valid()) return {};
  RoutineTask* t = NewTask();
  t->root = routine.Release();
  t->current = t->root;
  t->root.promise().task = t;
  if (owner) {
    t->owner = owner;
    t->ownerLife = owner->Life();
    t->hasOwner = true;
    // Balanced by one decrement, in Resume or in Stop; clearing hasOwner there keeps it from
    // happening twice.
    owner->_routineCount++;
  }
  _tasks.push_back(t);
  RoutineHandle handle(t, t->generation);
  Resume(t);
  return handle;
}

void RoutineScheduler::Resume(RoutineTask* t) {
  if (t->finished || t->stopped) return;
  t->wait = EWaitKind::None;
  // The condition has done its work, and the resumed code may store a new one in the same fields.
  DropPredicate(t);
  t->resuming = true;
  t->current.resume();
  t->resuming = false;
  if (t->finished || t->stopped) {
    // The owner may have gone before its routine, so the life token is checked before the owner is
    // touched.
    if (t->hasOwner && t->ownerLife && t->ownerLife->object) t->owner->_routineCount--;
    t->hasOwner = false;
    _collectPending = true;
  }
}

void RoutineScheduler::Stop(RoutineTask* t) {
  if (!t || t->finished || t->stopped) return;
  t->stopped = true;
  if (t->hasOwner && t->ownerLife && t->ownerLife->object) t->owner->_routineCount--;
  t->hasOwner = false;
  _collectPending = true;
  // Destroying the frames runs no further step of the routine.
  if (!t->resuming) DestroyFrames(t);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  for (RoutineTask* t : _tasks)
    if (t->hasOwner && t->owner == owner) Stop(t);
}

void RoutineScheduler::StopAll() {
  for (RoutineTask* t : _tasks) Stop(t);
}

bool RoutineScheduler::Ready(RoutineTask* t, int64_t frame) const {
  if (t->finished || t->stopped || t->resuming) return false;
  // Tested before the wait itself, so a condition is not called ahead of its first eligible frame.
  if (frame < t->eligibleFrame) return false;
  switch (t->wait) {
    case EWaitKind::Frame:
      return true;
    case EWaitKind::Seconds:
      return Time::time() >= t->wakeTime;
    case EWaitKind::RealSeconds:
      return Time::realtimeSinceStartup() >= t->wakeTime;
    case EWaitKind::Until:
      return t->predicate && t->predicate(t->predicateContext);
    case EWaitKind::Routine:
      return !t->awaited.IsRunning();
    default:
      return false;
  }
}

void RoutineScheduler::ResumeUpdateStep(int64_t frame) {
  _frame = frame;
  // Index loop: routines started while resuming are appended and wait for their own frame.
  for (size_t i = 0; i < _tasks.size(); ++i) {
    RoutineTask* t = _tasks[i];
    if (t->wait == EWaitKind::EndOfFrame || t->wait == EWaitKind::None) continue;
    if (Ready(t, frame)) Resume(t);
  }
  // Set after the loop, so waits made later in this frame move to the next one.
  _updateStepDone = frame;
}

void RoutineScheduler::ResumeEndOfFrameStep(int64_t frame) {
  for (size_t i = 0; i < _tasks.size(); ++i) {
    RoutineTask* t = _tasks[i];
    if (t->wait != EWaitKind::EndOfFrame || t->finished || t->stopped) continue;
    if (frame >= t->eligibleFrame) Resume(t);
  }
  _endStepDone = frame;
}

void RoutineScheduler::Collect() {
  if (!_collectPending) return;
  _collectPending = false;
  size_t w = 0;
  for (size_t i = 0; i < _tasks.size(); ++i) {
    RoutineTask* t = _tasks[i];
    if (t->finished || t->stopped) {
      Release(t);
    } else {
      // Compacts in place and keeps start order: A, B, C with B stopped becomes A, C.
      _tasks[w++] = t;
    }
  }
  _tasks.resize(w);
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (RoutineTask* t : _tasks)
    if (!t->finished && !t->stopped) ++n;
  return n;
}

}  // namespace engine
