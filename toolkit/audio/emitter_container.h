#pragma once
// Managed sound handles of GlobalSoundEmmiter: a source wrapped so that its remaining time is
// counted every frame, with pause, resume and abort; when it ends, its release event hands the
// source back to its pool.
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "toolkit/framework/coroutine_holder.h"

namespace vardeno::tools {

template <class T>
using ContainerEvent = engine::Event<const std::string&, T>;

template <class T>
class EmitterContainer : public std::enable_shared_from_this<EmitterContainer<T>> {
 public:
  virtual ~EmitterContainer() = default;

  T elements{};
  // The pool key.
  std::string id;
  ContainerEvent<T> onRelease;
  bool abort = false;
  bool pause = false;

  // Released at the next per-frame step.
  virtual void Abort() { abort = true; }
  virtual void Pause() {
    Pausing();
    pause = true;
  }
  virtual void Resume() {
    Resuming();
    pause = false;
  }
  // Registers the per-frame step with the frame-task holder.
  virtual void Hold() {
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Of<&EmitterContainer::Update>(this, this->shared_from_this()));
  }
  virtual bool ReleaseCondition() = 0;
  virtual void Releasing() {}
  virtual void Updating() {}
  virtual void Pausing() {}
  virtual void Resuming() {}

 private:
  // Paused: keep (even when aborted). Released once the condition holds or it was aborted.
  bool Update() {
    if (pause) return true;
    Updating();
    if (!ReleaseCondition() && !abort) return true;
    Releasing();
    onRelease.Invoke(id, elements);
    return false;
  }
};

class SoundEmitter;

class SoundContainer : public EmitterContainer<engine::Ref<engine::AudioSource>> {
 public:
  bool loop = false;
  // Seconds left.
  float lifetime = 0;
  // The emitter that started it, told when it is released (may be none). A field rather than a
  // release listener: a steady stream of sounds then allocates nothing.
  engine::Ref<SoundEmitter> emitter;

  // Ready to be handed out again by its pool manager: no listeners, nothing playing.
  void Recycle();

  // lifetime = the clip's length; the source starts; the step is registered.
  void Hold() override;
  bool ReleaseCondition() override { return lifetime <= 0; }
  // Stops the source and tells its emitter.
  void Releasing() override;
  void Updating() override;
  void Pausing() override;
  void Resuming() override;
};

}  // namespace vardeno::tools
