#pragma once
// A running instance of a played container: it lives until it releases itself, stepped once
// per frame by the frame-task holder, and can be paused, resumed and aborted.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "toolkit/framework/coroutine_holder.h"

namespace vardeno::tools {

class Player : public std::enable_shared_from_this<Player> {
 public:
  using PlayerEvent = engine::Event<Player*>;

  virtual ~Player() = default;

  PlayerEvent onRelease;
  // The id under which the owning controller files it.
  std::string controllerId;
  // Seconds; -1 means endless.
  float lifetime = 0;
  bool abort = false;
  bool pause = false;

  virtual float Lifetime() const { return lifetime; }
  virtual void Abort() { abort = true; }
  virtual void Pause() {
    Pausing();
    pause = true;
  }
  virtual void Resume() {
    Resuming();
    pause = false;
  }
  // Not supported: throws.
  virtual void Reset();
  virtual void Hold() {}
  virtual bool ReleaseCondition() { return true; }
  virtual void Releasing() {}
  virtual void Updating() {}
  virtual void Pausing() {}
  virtual void Resuming() {}

  bool IsAborted() const { return abort; }
  bool IsPaused() const { return pause; }

 protected:
  virtual void SetLifetime(float value) { lifetime = value; }
};

// A player over what it plays (a sound source, an array of selectors...).
template <class TElement>
class PlayerOf : public Player {
 public:
  TElement elements{};

  // Registers the per-frame step with the frame-task holder.
  void Hold() override { CoroutineHolder::HoldPoolable(StepPoolable()); }
  bool ReleasePoolable() { return CoroutineHolder::ReleasePoolable(StepPoolable()); }

 protected:
  // Paused: wait. Else update; released once the release condition holds or it was aborted.
  bool Step() {
    if (pause && !abort) return true;
    Updating();
    if (!ReleaseCondition() && !abort) return true;
    Releasing();
    onRelease.Invoke(this);
    return false;
  }
  CoroutineHolder::Poolable StepPoolable() {
    return CoroutineHolder::Poolable::Of<&PlayerOf::Step>(this, shared_from_this());
  }
};

}  // namespace vardeno::tools
