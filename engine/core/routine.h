#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning Routine that
// co_awaits the waits below; it runs at once up to its first wait when started.
//
//   Routine Walk() {
//     co_await WaitFrame{};            // resumes in the next frame's routine step
//     co_await WaitSeconds{0.5f};      // game time, scaled by the time scale
//     co_await WaitRealSeconds{0.5f};  // unscaled time
//     co_await WaitUntil{[&] { return ready; }};
//     co_await WaitEndOfFrame{};       // after rendering
//     co_await Hop();                  // runs another routine as a nested step
//     co_await someHandle;             // waits until a started routine has finished
//   }
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/frame_pool.h"

namespace engine {

class Component;
struct LifeToken;
struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<promise_type> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a recycling pool so that steady-state play does not allocate.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(_handle); }
  Handle Release() {
    Handle h = _handle;
    _handle = nullptr;
    return h;
  }

  // Awaiting a Routine runs it inside the caller's routine until it finishes. The child's
  // frame is freed when the caller resumes, or by the scheduler when the routine is stopped;
  // the awaiter itself owns nothing, because GCC 12 may destroy co_await temporaries twice.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() noexcept;
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

// Refers to a started routine; reads as not running once it has finished or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineTask* task, uint32_t generation) : _task(task), _generation(generation) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  void Stop();
  RoutineTask* task() const { return _task; }
  uint32_t generation() const { return _generation; }

  bool await_ready() const { return !IsRunning(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}

 private:
  RoutineTask* _task = nullptr;
  uint32_t _generation = 0;
};

enum class EWaitKind : uint8_t { None, Frame, Seconds, RealSeconds, Until, EndOfFrame, Routine };

// Scheduler-owned state of one started routine (with any nested routines it runs).
struct RoutineTask {
  Routine::Handle root;
  Routine::Handle current;  // the innermost running frame; its continuations lead back to root
  EWaitKind wait = EWaitKind::None;
  int64_t eligibleFrame = 0;
  double wakeTime = 0;
  // A condition moved out of its awaiter, in pooled storage that the task owns.
  bool (*predicate)(void*) = nullptr;
  void (*predicateDestroy)(void*) = nullptr;
  void* predicateContext = nullptr;
  RoutineHandle awaited;
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  bool hasOwner = false;
  bool finished = false;
  bool stopped = false;
  bool resuming = false;
  uint32_t generation = 1;
};

namespace routine_detail {
RoutineTask* TaskOf(Routine::Handle h);
void SetWait(Routine::Handle h, EWaitKind kind, double wakeTime);
void SetPredicate(Routine::Handle h, bool (*pred)(void*), void (*destroy)(void*), void* ctx);

// Moves the condition into storage owned by the task: GCC 12 destroys co_await temporaries
// twice, which is harmless only for an awaiter whose members have been moved from.
template <class F, bool NEGATE>
void StoreCondition(Routine::Handle h, F& condition) {
  // GCC 12 mis-destroys closures that own resources inside a co_await expression; capture
  // by reference (or pointer, or plain value) instead.
  static_assert(std::is_trivially_destructible_v<F>,
                "a WaitUntil/WaitWhile condition must not own resources: capture by reference");
  void* memory = FramePool::Allocate(sizeof(F));
  F* stored = new (memory) F(std::move(condition));
  SetPredicate(
      h,
      [](void* self) -> bool {
        bool value = static_cast<bool>((*static_cast<F*>(self))());
        return NEGATE ? !value : value;
      },
      [](void* self) {
        static_cast<F*>(self)->~F();
        FramePool::Free(self, sizeof(F));
      },
      stored);
}
}  // namespace routine_detail

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { routine_detail::SetWait(h, EWaitKind::Frame, 0); }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { routine_detail::SetWait(h, EWaitKind::EndOfFrame, 0); }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the routine step of the first frame in which the condition holds.
template <class F>
struct WaitUntil {
  F condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { routine_detail::StoreCondition<F, false>(h, condition); }
  void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

template <class F>
struct WaitWhile {
  F condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { routine_detail::StoreCondition<F, true>(h, condition); }
  void await_resume() const noexcept {}
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

// Starts a routine owned by nobody: it runs until it ends or is stopped, across scene loads.
RoutineHandle StartRoutine(Routine routine);
RoutineHandle StartRoutine(Routine routine, Component* owner);

}  // namespace engine
