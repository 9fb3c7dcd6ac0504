/*
 * Plays sounds on pooled sources, either returning the bare source or a managed handle. The bare
 * forms pass straight on to the shared play functions. The handle form takes a source, places it
 * with its clip, wraps it in a recycled SoundContainer and starts it with Hold; when the sound
 * ends, the handle's release listener brings the source back here to return to its pool.
 */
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
  // The speaker has no effect in this form; the handle form below is the one that registers it.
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
  // Null is a normal result here: for a missing reference or bank, for no manager, or when no
  // source can be taken. Callers must test the handle before using it.
  if (!play || !with || !play->item) return nullptr;
  GlobalSoundEmmiter* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source = self->TakeFor(play, with);
  if (!source) return nullptr;
  SourcePool::Place(*source, ClipAt(*play), position, pitch, loop, parent);

  std::shared_ptr<SoundContainer> handle = self->TakeHandle();
  handle->elements = source;
  // This name is passed to the release listener as the pool key, so renaming the object during
  // play does not change where it is returned.
  handle->id = source->gameObject().name;
  handle->loop = loop;
  // Listeners without captures: nothing to allocate. The manager is the singleton of the
  // moment (the one that took the source may have gone with its environment).
  if (speaker.empty()) {
    handle->onRelease.Add([](const std::string& id, engine::Ref<engine::AudioSource> s) {
      if (GlobalSoundEmmiter* m = Instance()) m->ReleaseSound(id, s.Get());
    });
  } else {
    handle->onRelease.Add([](const std::string& id, engine::Ref<engine::AudioSource> s) {
      if (GlobalSoundEmmiter* m = Instance()) m->ReleaseSpeaker(id, s.Get());
    });
    self->Speak(speaker, handle);
  }
  // Hold must come last: it reads the clip's length from the source and starts playback, so the
  // source, loop flag and listeners have to be in place by then.
  handle->Hold();
  return handle;
}

// A use count of 1 means that just this list holds the handle. A caller that keeps its pointer
// after the sound has ended thus keeps the handle from being reset under it, and the list grows by
// one when no handle is free.
std::shared_ptr<SoundContainer> GlobalSoundEmmiter::TakeHandle() {
  for (std::shared_ptr<SoundContainer>& h : _handles)
    if (h.use_count() == 1) {
      h->Recycle();
      return h;
    }
  return _handles.emplace_back(std::make_shared<SoundContainer>());
}

void GlobalSoundEmmiter::ReleaseSound(const std::string& id, engine::AudioSource* source) { GiveBack(id, source); }

void GlobalSoundEmmiter::ReleaseSpeaker(const std::string& id, engine::AudioSource* source) {
  // The speaker's claim is dropped before the source goes back, since from then on the source may
  // serve another sound.
  Unspeak(source);
  ReleaseSound(id, source);
}

}  // namespace vardeno::tools
