#include "toolkit/audio/global_sound_emmiter.h"

#include "engine/core/resources.h"
#include "toolkit/audio/audio_pool_templates.h"
#include "toolkit/framework/coroutine_holder.h"

namespace vardeno::tools {

void GlobalSoundEmmiter::Init() {
  if (_initialised) return;
  _initialised = true;
  // Its idle sources are its children: keeping it across scene loads keeps the pools warm.
  if (!gameObject().parent()) engine::DontDestroyOnLoad(&gameObject());
  _pool.clear();
  _speakers.clear();
  RegisterAudioPoolTemplates();
  defaultSource = engine::Resources::LoadTemplate(RESOURCE_PATH);
  if (engine::GameObject* d = defaultSource.Get())
    if (engine::AudioSource* copy = SourcePool::MakeCopy(*d, transform())) _pool[d->name].emplace_back(copy);
  _poolSource.clear();
  for (engine::GameObject* t : engine::Resources::LoadAllTemplates(RESOURCE_PATH_FOLDER)) {
    if (!t || !t->GetComponent<engine::AudioSource>()) continue;
    _poolSource[t->name] = t;
    if (engine::AudioSource* copy = SourcePool::MakeCopy(*t, transform())) _pool[t->name].emplace_back(copy);
  }
}

// ---- taking sources ----

engine::AudioSource* GlobalSoundEmmiter::TakeDefault() {
  engine::GameObject* d = defaultSource.Get();
  if (!d) return nullptr;
  if (engine::AudioSource* s = SourcePool::Pop(_pool[d->name])) return s;
  return SourcePool::MakeCopy(*d, transform());
}

engine::AudioSource* GlobalSoundEmmiter::TakeBank(const DataEnum_SourceBank& with) {
  engine::GameObject* prefab = TemplateAt(with);
  // Keyed by the template's name, which is the key the source comes back under (an authored
  // name that differs would leave the stack empty and make a new source for every sound).
  const std::string& key = prefab ? prefab->name : with.trigger;
  if (auto it = _pool.find(key); it != _pool.end())
    if (engine::AudioSource* s = SourcePool::Pop(it->second)) return s;
  if (!prefab) return nullptr;
  _pool.try_emplace(prefab->name);
  return SourcePool::MakeCopy(*prefab, transform());
}

engine::AudioSource* GlobalSoundEmmiter::TakeNamed(const std::string& name) {
  if (engine::AudioSource* s = SourcePool::Pop(_pool[name])) return s;
  engine::GameObject* prefab = _poolSource[name].Get();
  return prefab ? SourcePool::MakeCopy(*prefab, transform()) : nullptr;
}

engine::AudioSource* GlobalSoundEmmiter::TakeFor(const DataEnum_ClipBank& play, const DataEnum_SourceBank& with) {
  if (with.item) return TakeBank(with);
  if (play.item && play.item->defaultPrefab.item) return TakeBank(play.item->defaultPrefab);
  return TakeDefault();
}

// ---- unmanaged play ----

engine::AudioSource* GlobalSoundEmmiter::StartUnmanaged(engine::AudioSource* source, engine::AudioClip* clip,
                                                        const engine::Vector3& position, float pitch,
                                                        ReleaseCondition condition, bool loop, StopCallback onStop,
                                                        engine::Transform* parent) {
  if (!source) return nullptr;
  SourcePool::Place(*source, clip, position, pitch, loop, parent);
  CoroutineHolder::HoldCoroutine(AutoRelease(source, std::move(condition), std::move(onStop)));
  return source;
}

engine::Routine GlobalSoundEmmiter::AutoRelease(engine::Ref<engine::AudioSource> source, ReleaseCondition condition,
                                                StopCallback onStop) {
  return SourcePool::AutoRelease(source, std::move(condition), std::move(onStop), [](engine::AudioSource* s) {
    if (GlobalSoundEmmiter* self = Instance()) self->ReleaseSound(s->gameObject().name, s);
  });
}

engine::AudioSource* GlobalSoundEmmiter::PlaySound(engine::AudioClip* clip, const DataEnum_SourceBank* with,
                                                   const engine::Vector3& position, float pitch,
                                                   ReleaseCondition condition, bool loop, StopCallback onStop,
                                                   engine::Transform* parent) {
  if (!with || !clip) return nullptr;
  GlobalSoundEmmiter* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source = with->item ? self->TakeBank(*with) : self->TakeDefault();
  return self->StartUnmanaged(source, clip, position, pitch, std::move(condition), loop, std::move(onStop), parent);
}

engine::AudioSource* GlobalSoundEmmiter::PlaySound(const DataEnum_ClipBank* play, const DataEnum_SourceBank* with,
                                                   const engine::Vector3& position, float pitch,
                                                   ReleaseCondition condition, bool loop, StopCallback onStop,
                                                   engine::Transform* parent, const std::string& speaker) {
  (void)speaker;
  if (!play || !with || !play->item) return nullptr;
  GlobalSoundEmmiter* self = Instance();
  if (!self) return nullptr;
  return self->StartUnmanaged(self->TakeFor(*play, *with), ClipAt(*play), position, pitch, std::move(condition), loop,
                              std::move(onStop), parent);
}

engine::AudioSource* GlobalSoundEmmiter::PlaySound(engine::AudioClip* clip, const engine::Vector3& position,
                                                   float pitch, ReleaseCondition condition, bool loop,
                                                   StopCallback onStop, engine::Transform* parent,
                                                   const std::string& audioSource) {
  GlobalSoundEmmiter* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source =
      (!audioSource.empty() && IsSourceExisting(audioSource)) ? self->TakeNamed(audioSource) : self->TakeDefault();
  return self->StartUnmanaged(source, clip, position, pitch, std::move(condition), loop, std::move(onStop), parent);
}

// ---- managed play ----

std::shared_ptr<SoundContainer> GlobalSoundEmmiter::PlaySound(const DataEnum_ClipBank* play,
                                                              const DataEnum_SourceBank* with,
                                                              const engine::Vector3& position, float pitch, bool loop,
                                                              engine::Transform* parent, const std::string& speaker) {
  if (!play || !with || !play->item) return nullptr;
  GlobalSoundEmmiter* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source = self->TakeFor(*play, *with);
  if (!source) return nullptr;
  SourcePool::Place(*source, ClipAt(*play), position, pitch, loop, parent);

  std::shared_ptr<SoundContainer> handle = self->TakeHandle();
  handle->elements = source;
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
    auto it = self->_speakers.find(speaker);
    if (it != self->_speakers.end() && it->second) it->second->Abort();
    self->_speakers[speaker] = handle;
  }
  handle->Hold();
  return handle;
}

std::shared_ptr<SoundContainer> GlobalSoundEmmiter::TakeHandle() {
  for (std::shared_ptr<SoundContainer>& h : _handles)
    if (h.use_count() == 1) {
      h->Recycle();
      return h;
    }
  return _handles.emplace_back(std::make_shared<SoundContainer>());
}

bool GlobalSoundEmmiter::IsSourceExisting(const std::string& name) {
  GlobalSoundEmmiter* self = Instance();
  return self && self->_poolSource.count(name) > 0;
}

// ---- release ----

void GlobalSoundEmmiter::ReleaseSound(const std::string& id, engine::AudioSource* source) {
  if (!source) return;
  SourcePool::Push(_pool[id], source, transform());
}

void GlobalSoundEmmiter::ReleaseSpeaker(const std::string& id, engine::AudioSource* source) {
  for (auto& [speaker, handle] : _speakers)
    if (handle && handle->elements.Get() == source) {
      handle = nullptr;
      break;
    }
  ReleaseSound(id, source);
}

size_t GlobalSoundEmmiter::IdleCount(const std::string& key) const { return SourcePool::IdleCount(_pool, key); }

std::shared_ptr<SoundContainer> GlobalSoundEmmiter::Speaking(const std::string& speaker) const {
  auto it = _speakers.find(speaker);
  return it == _speakers.end() ? nullptr : it->second;
}

}  // namespace vardeno::tools
