/*
 * Passes a recipe's settings to GlobalSoundEmmiter, asking DrawPitch again at each play; a bank
 * clip goes out as a managed play, a loose clip as an unmanaged one.
 */
#include "toolkit/audio/play_audio.h"

#include "toolkit/audio/global_sound_emmiter.h"

namespace vardeno::tools {

std::shared_ptr<SoundContainer> PlayAudio::Play(const engine::Vector3& position, engine::GameObject* target) {
  ClipBank* bank = play.item.Get();
  if (!bank || play.index < 0 || play.index >= static_cast<int>(bank->audioClips.size())) return nullptr;
  float pitch = DrawPitch();
  return GlobalSoundEmmiter::PlaySound(&play, &with, position, pitch, loop, Parent(target), speaker);
}

std::shared_ptr<SoundContainer> PlayAudio::PlayAtObjectPosition(engine::GameObject* target) {
  // A null target plays at the world origin and unattached, since Parent yields null for it too.
  return Play(target ? target->transform().position() : engine::Vector3(0, 0, 0), target);
}

void PlayAudio::PlayAudioClip(engine::AudioClip* clip, const engine::Vector3& position, engine::GameObject* target) {
  (void)position;
  float pitch = DrawPitch();
  GlobalSoundEmmiter::PlaySound(clip, &with, engine::Vector3(0, 0, 0), pitch, nullptr, loop, nullptr, Parent(target));
}

}  // namespace vardeno::tools
