/*
 * Connects the shared pool code to AudioSourceBank references and AudioPlayer handles. The
 * unmanaged forms only forward to the base class, whose routine gives the source back by itself.
 * The managed form takes and places a source, wraps it in a player, hooks its release, registers
 * the speaker and then calls Hold. Release runs from the player's onRelease through ReleaseSpeaker
 * or ReleaseSound to GiveBack.
 */
#include "toolkit/audio/pooled_audio_manager.h"

namespace vardeno::tools {

engine::AudioSource* PooledAudioManager::TakeBank(const DataEnum_AudioSourceBank& with) {
  // The key is the reference's derived trigger: the name of the template at its index.
  engine::GameObject* prefab = TemplateAt(with);
  // A missing template ends the search: TakeFor returns this null as it is and does not go on to
  // the default source.
  return prefab ? TakeTemplate(prefab, prefab->name) : nullptr;
}

engine::AudioSource* PooledAudioManager::PlaySound(engine::AudioClip* clip, const DataEnum_AudioSourceBank* with,
                                                   const engine::Vector3& position, float pitch,
                                                   ReleaseCondition condition, bool loop, StopCallback onStop,
                                                   engine::Transform* parent) {
  return PlayLoose(clip, with, position, pitch, std::move(condition), loop, std::move(onStop), parent);
}

engine::AudioSource* PooledAudioManager::PlaySoundFlowControl(const DataEnum_AudioClipBank* play,
                                                              const DataEnum_AudioSourceBank* with,
                                                              const engine::Vector3& position, float pitch,
                                                              ReleaseCondition condition, bool loop,
                                                              StopCallback onStop, engine::Transform* parent,
                                                              const std::string& speaker) {
  (void)speaker;
  // PlayBankClip turns down a null with, whereas the managed PlaySound replaces it; a reference
  // whose bank is unset is accepted by both.
  return PlayBankClip(play, with, position, pitch, std::move(condition), loop, std::move(onStop), parent);
}

engine::AudioSource* PooledAudioManager::PlaySoundFlowControl(engine::AudioClip* clip,
                                                              const engine::Vector3& position, float pitch,
                                                              ReleaseCondition condition, bool loop,
                                                              StopCallback onStop, engine::Transform* parent,
                                                              const std::string& audioSource) {
  // A null clip still takes a source here; the routine gives it back at once and skips onStop.
  return PlayNamed(clip, position, pitch, std::move(condition), loop, std::move(onStop), parent, audioSource);
}

std::shared_ptr<AudioPlayer> PooledAudioManager::PlaySound(const DataEnum_AudioClipBank* play,
                                                           const DataEnum_AudioSourceBank* with,
                                                           const engine::Vector3& position, float pitch, bool loop,
                                                           engine::Transform* parent, const std::string& speaker,
                                                           bool selfManaged) {
  (void)selfManaged;
  if (!play || !play->item) return nullptr;
  if (!with) with = &play->item->defaultPrefab;
  PooledAudioManager* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source = self->TakeFor(play, with);
  if (!source) return nullptr;
  SourcePool::Place(*source, ClipAt(*play), position, pitch, loop, parent);

  auto player = std::make_shared<AudioPlayer>();
  player->elements = source;
  player->audioId = source->gameObject().name;
  player->loop = loop;
  // A Ref and not a raw pointer, because a player may outlive the manager; its release then does
  // nothing. The callback gets the player as an argument, since capturing the shared_ptr would
  // make the player own itself.
  engine::Ref<PooledAudioManager> manager(self);
  bool speaks = !speaker.empty();
  player->onRelease.Add([manager, speaks](Player* p) {
    if (PooledAudioManager* m = manager.Get()) speaks ? m->ReleaseSpeaker(p) : m->ReleaseSound(p);
  });
  // Speak aborts the player that held this speaker id before and shares ownership of the new one.
  if (speaks) self->Speak(speaker, player);
  player->Hold();
  return player;
}

engine::AudioSource* PooledAudioManager::GetAudioSource_SelfManaged(const DataEnum_AudioClipBank* play,
                                                                    const DataEnum_AudioSourceBank* with) {
  PooledAudioManager* self = Instance();
  // With both arguments null this still yields the default source, if there is one.
  return self ? self->TakeFor(play, with) : nullptr;
}

void PooledAudioManager::ReleaseSound(Player* player) {
  auto* audio = dynamic_cast<AudioPlayer*>(player);
  if (audio) GiveBack(audio->audioId, audio->elements.Get());
}

void PooledAudioManager::ReleaseSpeaker(Player* player) {
  auto* audio = dynamic_cast<AudioPlayer*>(player);
  if (!audio) return;
  // Finds the entry by source, so a newer player that has taken over the speaker id keeps its
  // entry.
  Unspeak(audio->elements.Get());
  ReleaseSound(player);
}

}  // namespace vardeno::tools
