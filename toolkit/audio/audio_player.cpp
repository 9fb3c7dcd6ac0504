/*
 * Drives a sound source from the player's lifecycle hooks and counts down the clip's length to
 * decide when the sound is over.
 */
#include "toolkit/audio/audio_player.h"

#include "engine/core/time.h"

namespace vardeno::tools {

void AudioPlayer::Hold() {
  engine::AudioSource* source = elements.Get();
  engine::AudioClip* clip = source ? source->clip.Get() : nullptr;
  // Without a source or clip this is 0, which already meets ReleaseCondition, even for a looping
  // player.
  lifetime = clip ? clip->length() : 0;
  if (source) source->Play();
  PlayerOf::Hold();
}

void AudioPlayer::Releasing() {
  if (engine::AudioSource* source = elements.Get()) source->Stop();
}

void AudioPlayer::Updating() {
  if (!loop) lifetime -= engine::Time::deltaTime();
}

void AudioPlayer::Pausing() {
  if (engine::AudioSource* source = elements.Get()) source->Pause();
}

void AudioPlayer::Resuming() {
  if (engine::AudioSource* source = elements.Get()) source->UnPause();
}

}  // namespace vardeno::tools
