/*
 * Starts recipes for scene objects and keeps their handles, so that running sounds can be paused,
 * resumed or aborted together. Play picks by playMode and positionPlay, PlayRecipe starts the
 * sound and stores its handle, and Released drops it. RemoteSoundEmmiter keeps no handles, only
 * the last clip id.
 */
#include "toolkit/audio/sound_emitter.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/random.h"
#include "toolkit/audio/global_sound_emmiter.h"

namespace vardeno::tools {

void SoundEmitter::PlayRecipe(PlayAudio& recipe) {
  std::shared_ptr<SoundContainer> handle = recipe.Play(transform().position(), &gameObject());
  if (!handle) return;
  handle->emitter = this;
  // While stored here, the handle is not free for the manager to hand out for another sound.
  containers.push_back(std::move(handle));
}

void SoundEmitter::Play() {
  int n = static_cast<int>(resource.size());
  if (n == 0) return;
  int index = 0;
  switch (playMode) {
    case Mode::Random:
      index = engine::Random::Range(0, n);
      break;
    case Mode::PingPong:
      ++positionPlay;
      // One recipe would make the period 0, and the modulo below would divide by zero.
      if (n == 1) {
        index = 0;
      } else {
        int period = 2 * (n - 1);
        int phase = ((positionPlay % period) + period) % period;
        // Folds the running counter into a triangle: with n = 4 the period is 6, and positions 0
        // to 6 give 0, 1, 2, 3, 2, 1, 0. The increment comes first, so a start at 0 plays recipe 1
        // first.
        index = (n - 1) - std::abs(phase - (n - 1));
      }
      break;
    case Mode::Clamp:
      positionPlay = std::clamp(positionPlay, 0, n - 1);
      index = positionPlay;
      break;
    case Mode::Loop:
      // Adding n keeps negative positions in range: n = 3 and position -3 give -2, then 1.
      index = (((positionPlay + 1) % n) + n) % n;
      positionPlay = index;
      break;
    case Mode::All:
      for (PlayAudio& r : resource) PlayRecipe(r);
      return;
    case Mode::Position:
      index = std::clamp(positionPlay, 0, n - 1);
      break;
  }
  PlayRecipe(resource[static_cast<size_t>(index)]);
}

void SoundEmitter::PlayAudioClip(const std::string& audioName) {
  for (PlayAudio& r : resource)
    if (r.name() == audioName) {
      PlayRecipe(r);
      return;
    }
}

void SoundEmitter::PlayAudioClipAtIndex(int audioIndex) {
  if (audioIndex < 0 || audioIndex >= static_cast<int>(resource.size())) return;
  PlayRecipe(resource[static_cast<size_t>(audioIndex)]);
}

void SoundEmitter::PlayAudioClip_Single(engine::AudioClip* clip) {
  if (positionPlay >= 0 && positionPlay < static_cast<int>(resource.size())) {
    resource[static_cast<size_t>(positionPlay)].PlayAudioClip(clip, transform().position(), &gameObject());
    return;
  }
  GlobalSoundEmmiter::PlaySound(clip, transform().position(), 1, nullptr, false, nullptr, nullptr, "");
}

void SoundEmitter::Pause() {
  // Iterates over a copy, since a Released call during the loop would erase from containers and
  // invalidate its iterators.
  std::vector<std::shared_ptr<SoundContainer>> now = containers;
  for (auto& c : now) c->Pause();
}

void SoundEmitter::Resume() {
  std::vector<std::shared_ptr<SoundContainer>> now = containers;
  for (auto& c : now) c->Resume();
}

void SoundEmitter::Abort() {
  std::vector<std::shared_ptr<SoundContainer>> now = containers;
  for (auto& c : now) c->Abort();
}

void SoundEmitter::Released(const std::string& id, engine::AudioSource* source) {
  (void)id;
  auto it = std::find_if(containers.begin(), containers.end(),
                         [source](const std::shared_ptr<SoundContainer>& c) { return c->elements.Get() == source; });
  if (it != containers.end()) containers.erase(it);
}

void RemoteSoundEmmiter::PlayAudioBank() { resource.Play(transform().position(), &gameObject()); }

void RemoteSoundEmmiter::PlayAudio3D(engine::AudioClip* clip) {
  int32_t id = clip ? static_cast<int32_t>(clip->InstanceId()) : 0;
  bool repeat = preventRepeat && id == _lastClipID;
  // Recorded even when nothing plays. With preventRepeat on, clips A, B, A all play, while A, A
  // plays once.
  _lastClipID = id;
  if (repeat) return;
  GlobalSoundEmmiter::PlaySound(clip, transform().position(), 1, nullptr, false, nullptr, nullptr, "");
}

}  // namespace vardeno::tools
