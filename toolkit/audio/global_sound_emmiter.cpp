#include "toolkit/audio/global_sound_emmiter.h"

namespace vardeno::tools {

engine::AudioSource* GlobalSoundEmmiter::TakeBank(const DataEnum_SourceBank& with) {
  engine::GameObject* prefab = TemplateAt(with);
  // Keyed by the template's name, which is the key the source comes back under (an authored
  // name that differs would leave the stack empty and make a new source for every sound).
  return TakeTemplate(prefab, prefab ? prefab->name : with.trigger);
}

engine::AudioSource* GlobalSoundEmmiter::PlaySound(engine::AudioClip* clip, const DataEnum_SourceBank* with,
                                                   const engine::Vector3& position, float pitch,
                                                   ReleaseCondition condition, bool loop, StopCallback onStop,
                                                   engine::Transform* parent) {
  return PlayLoose(clip, with, position, pitch, std::move(condition), loop, std::move(onStop), parent);
}

engine::AudioSource* GlobalSoundEmmiter::PlaySound(const DataEnum_ClipBank* play, const DataEnum_SourceBank* with,
                                                   const engine::Vector3& position, float pitch,
                                                   ReleaseCondition condition, bool loop, StopCallback onStop,
                                                   engine::Transform* parent, const std::string& speaker) {
  (void)speaker;
  return PlayBankClip(play, with, position, pitch, std::move(condition), loop, std::move(onStop), parent);
}

engine::AudioSource* GlobalSoundEmmiter::PlaySound(engine::AudioClip* clip, const engine::Vector3& position,
                                                   float pitch, ReleaseCondition condition, bool loop,
                                                   StopCallback onStop, engine::Transform* parent,
                                                   const std::string& audioSource) {
  return PlayNamed(clip, position, pitch, std::move(condition), loop, std::move(onStop), parent, audioSource);
}

std::shared_ptr<SoundContainer> GlobalSoundEmmiter::PlaySound(const DataEnum_ClipBank* play,
                                                              const DataEnum_SourceBank* with,
                                                              const engine::Vector3& position, float pitch, bool loop,
                                                              engine::Transform* parent, const std::string& speaker) {
  if (!play || !with || !play->item) return nullptr;
  GlobalSoundEmmiter* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source = self->TakeFor(play, with);
  if (!source) return nullptr;
  SourcePool::Place(*source, ClipAt(*play), position, pitch, loop, parent);

  auto handle = std::make_shared<SoundContainer>();
  handle->elements = source;
  handle->id = source->gameObject().name;
  handle->loop = loop;
  engine::Ref<GlobalSoundEmmiter> manager(self);
  if (speaker.empty()) {
    handle->onRelease.Add([manager](const std::string& id, engine::Ref<engine::AudioSource> s) {
      if (GlobalSoundEmmiter* m = manager.Get()) m->ReleaseSound(id, s.Get());
    });
  } else {
    handle->onRelease.Add([manager](const std::string& id, engine::Ref<engine::AudioSource> s) {
      if (GlobalSoundEmmiter* m = manager.Get()) m->ReleaseSpeaker(id, s.Get());
    });
    self->Speak(speaker, handle);
  }
  handle->Hold();
  return handle;
}

void GlobalSoundEmmiter::ReleaseSound(const std::string& id, engine::AudioSource* source) { GiveBack(id, source); }

void GlobalSoundEmmiter::ReleaseSpeaker(const std::string& id, engine::AudioSource* source) {
  Unspeak(source);
  ReleaseSound(id, source);
}

}  // namespace vardeno::tools
