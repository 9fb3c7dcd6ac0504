/*
 * Plays one sound recipe through PooledAudioManager, taking the pitch from the caller, the slider
 * or the fixed value, and optionally cuts the source loose from its pool.
 */
#include "toolkit/audio/audio_controller.h"

#include "toolkit/audio/pooled_audio_manager.h"

namespace vardeno::tools {

std::shared_ptr<AudioPlayer> AudioContainer::Play(engine::Transform& target) {
  return PlayWith(target, useRandomPitch ? slider.Draw() : _pitch);
}

std::shared_ptr<AudioPlayer> AudioContainer::Play(engine::Transform& target, float pitch) {
  return PlayWith(target, pitch);
}

std::shared_ptr<AudioPlayer> AudioContainer::PlayWith(engine::Transform& target, float pitch) {
  AudioClipBank* bank = play.item.Get();
  // An unset bank or an index out of range ends here with a null player, before the manager is
  // asked for anything.
  if (!bank || play.index < 0 || play.index >= static_cast<int>(bank->audioClips.size())) return nullptr;
  engine::Transform* parent = attachToObject ? &target : nullptr;
  std::string speakerId = useSpeaker ? speaker.value : std::string();
  std::shared_ptr<AudioPlayer> player =
      PooledAudioManager::PlaySound(&play, &with, target.position(), pitch, loop, parent, speakerId, false);
  if (detachFromPool && player) {
    // Clearing first leaves AutoDelete as the sole release listener, so a source that is about to
    // be destroyed is not also handled by listeners registered earlier.
    player->onRelease.Clear();
    player->onRelease.Add([](Player* p) { AutoDelete(p); });
    if (!attachToObject)
      if (engine::AudioSource* source = player->elements.Get()) source->transform().SetParent(nullptr);
  }
  return player;
}

void AudioContainer::AutoDelete(Player* player) {
  auto* audio = dynamic_cast<AudioPlayer*>(player);
  if (!audio) return;
  if (engine::AudioSource* source = audio->elements.Get()) engine::Destroy(&source->gameObject());
}

}  // namespace vardeno::tools
