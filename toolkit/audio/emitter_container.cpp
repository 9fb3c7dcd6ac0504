/*
 * Runs the sound behind a pooled handle: starting it, counting its time, stopping it and resetting
 * the handle for reuse.
 */
#include "toolkit/audio/emitter_container.h"

#include "engine/core/time.h"
#include "toolkit/audio/sound_emitter.h"

namespace vardeno::tools {

void SoundContainer::Hold() {
  engine::AudioSource* source = elements.Get();
  engine::AudioClip* clip = source ? source->clip.Get() : nullptr;
  lifetime = clip ? clip->length() : 0;
  if (source) source->Play();
  EmitterContainer::Hold();
}

void SoundContainer::Releasing() {
  if (engine::AudioSource* source = elements.Get()) source->Stop();
  // Runs before the release listeners, so the emitter hears of the end before they receive the
  // source.
  if (SoundEmitter* e = emitter.Get()) e->Released(id, elements.Get());
}

// Old listeners must go, or they would run again when the next sound ends. The id is left alone,
// as PlaySound overwrites it.
void SoundContainer::Recycle() {
  onRelease.Clear();
  elements = nullptr;
  emitter = nullptr;
  abort = pause = loop = false;
  lifetime = 0;
}

void SoundContainer::Updating() {
  if (!loop) lifetime -= engine::Time::deltaTime();
}

void SoundContainer::Pausing() {
  if (engine::AudioSource* source = elements.Get()) source->Pause();
}

void SoundContainer::Resuming() {
  if (engine::AudioSource* source = elements.Get()) source->UnPause();
}

}  // namespace vardeno::tools
