#include "toolkit/framework/coroutine_holder.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {
namespace {

void ResetStatics() {
  CoroutineHolder::enumerators.clear();
  CoroutineHolder::abort = false;
  CoroutineHolder::running = false;
}

}  // namespace

engine::RoutineHandle CoroutineHolder::HoldCoroutine(engine::Routine routine) {
  CoroutineHolder* holder = Instance();
  if (!holder) return {};
  return holder->StartRoutine(std::move(routine));
}

void CoroutineHolder::HoldPoolable(Poolable p) {
  if (!p) return;
  if (!running)
    if (CoroutineHolder* holder = Instance()) holder->StartRoutine(holder->BaseLoop());
  for (const Poolable& e : enumerators)
    if (e == p) return;
  enumerators.push_back(std::move(p));
}

bool CoroutineHolder::ReleasePoolable(const Poolable& p) {
  for (auto it = enumerators.begin(); it != enumerators.end(); ++it)
    if (*it == p) {
      enumerators.erase(it);
      return true;
    }
  return false;
}

void CoroutineHolder::Init() {
  static bool resetHooked = false;
  if (!resetHooked) {
    resetHooked = true;
    OnEngineReset(&ResetStatics);
  }
  if (!gameObject().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void CoroutineHolder::OnDestroy() {
  // The walk is a routine of this object and stops with it; a later holder starts its own.
  if (_ownsLoop) running = false;
  MonoSingleton::OnDestroy();
}

engine::Routine CoroutineHolder::BaseLoop() {
  if (running) co_return;
  running = true;
  _ownsLoop = true;
  while (true) {
    // The length is read again at each step: callbacks may list others.
    for (size_t i = 0; i < enumerators.size();) {
      bool keep = false;
      Poolable p = enumerators[i];
      if (!p.life || p.life->object) {
        try {
          keep = p.Call();
        } catch (const std::exception& e) {
          engine::Log::Error(std::string("Coroutine Catcher :\n") + e.what());
        } catch (...) {
          engine::Log::Error("Coroutine Catcher :\nunknown exception");
        }
      }
      // The callback may have released itself or others: find it again.
      size_t at = (i < enumerators.size() && enumerators[i] == p) ? i : enumerators.size();
      if (at == enumerators.size())
        for (size_t j = 0; j < enumerators.size(); ++j)
          if (enumerators[j] == p) at = j;
      if (at == enumerators.size()) continue;  // released itself: the next one now sits at i
      if (keep) {
        i = at + 1;
      } else {
        enumerators.erase(enumerators.begin() + static_cast<std::ptrdiff_t>(at));
        i = at;
      }
    }
    if (abort) {
      abort = false;
      running = false;
      _ownsLoop = false;
      co_return;
    }
    co_await engine::WaitFrame{};
  }
}

}  // namespace vardeno::tools
