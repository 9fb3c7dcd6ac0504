#include "toolkit/audio/pooled_audio_manager.h"

#include "engine/core/resources.h"
#include "toolkit/audio/audio_pool_templates.h"
#include "toolkit/framework/coroutine_holder.h"

namespace vardeno::tools {

void PooledAudioManager::Init() {
  if (_initialised) return;
  _initialised = true;
  // Its idle sources are its children: keeping it across scene loads keeps the pools warm.
  if (!gameObject().parent()) engine::DontDestroyOnLoad(&gameObject());
  _pool.clear();
  _speakers.clear();
  RegisterAudioPoolTemplates();
  defaultSource = engine::Resources::LoadTemplate(RESOURCE_PATH);
  if (engine::GameObject* d = defaultSource.Get())
    if (engine::AudioSource* copy = SourcePool::MakeCopy(*d, transform())) {
      copy->gameObject().SetActive(false);
      _pool[d->name].emplace_back(copy);
    }
  _poolSource.clear();
  for (engine::GameObject* t : engine::Resources::LoadAllTemplates(RESOURCE_PATH_FOLDER)) {
    if (!t || !t->GetComponent<engine::AudioSource>()) continue;
    _poolSource[t->name] = t;
    if (engine::AudioSource* copy = SourcePool::MakeCopy(*t, transform())) _pool[t->name].emplace_back(copy);
  }
}

engine::AudioSource* PooledAudioManager::TakeDefault() {
  engine::GameObject* d = defaultSource.Get();
  if (!d) return nullptr;
  if (engine::AudioSource* s = SourcePool::Pop(_pool[d->name])) return s;
  return SourcePool::MakeCopy(*d, transform());
}

engine::AudioSource* PooledAudioManager::TakeBank(const DataEnum_AudioSourceBank& with) {
  // The key is the reference's derived trigger: the name of the template at its index.
  engine::GameObject* prefab = TemplateAt(with);
  if (!prefab) return nullptr;
  if (auto it = _pool.find(prefab->name); it != _pool.end())
    if (engine::AudioSource* s = SourcePool::Pop(it->second)) return s;
  _pool.try_emplace(prefab->name);
  return SourcePool::MakeCopy(*prefab, transform());
}

engine::AudioSource* PooledAudioManager::TakeNamed(const std::string& name) {
  if (engine::AudioSource* s = SourcePool::Pop(_pool[name])) return s;
  engine::GameObject* prefab = _poolSource[name].Get();
  return prefab ? SourcePool::MakeCopy(*prefab, transform()) : nullptr;
}

engine::AudioSource* PooledAudioManager::TakeFor(const DataEnum_AudioClipBank* play,
                                                 const DataEnum_AudioSourceBank* with) {
  if (with && with->item) return TakeBank(*with);
  if (play && play->item && play->item->defaultPrefab.item) return TakeBank(play->item->defaultPrefab);
  return TakeDefault();
}

engine::AudioSource* PooledAudioManager::StartUnmanaged(engine::AudioSource* source, engine::AudioClip* clip,
                                                        const engine::Vector3& position, float pitch,
                                                        ReleaseCondition condition, bool loop, StopCallback onStop,
                                                        engine::Transform* parent) {
  if (!source) return nullptr;
  SourcePool::Place(*source, clip, position, pitch, loop, parent);
  CoroutineHolder::HoldCoroutine(AutoRelease(source, std::move(condition), std::move(onStop)));
  return source;
}

engine::Routine PooledAudioManager::AutoRelease(engine::Ref<engine::AudioSource> source, ReleaseCondition condition,
                                                StopCallback onStop) {
  return SourcePool::AutoRelease(source, std::move(condition), std::move(onStop), [](engine::AudioSource* s) {
    if (PooledAudioManager* self = Instance()) self->Return(s);
  });
}

void PooledAudioManager::Return(engine::AudioSource* source) {
  if (source) SourcePool::Push(_pool[source->gameObject().name], source, transform());
}

engine::AudioSource* PooledAudioManager::PlaySound(engine::AudioClip* clip, const DataEnum_AudioSourceBank* with,
                                                   const engine::Vector3& position, float pitch,
                                                   ReleaseCondition condition, bool loop, StopCallback onStop,
                                                   engine::Transform* parent) {
  if (!with || !clip) return nullptr;
  PooledAudioManager* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source = with->item ? self->TakeBank(*with) : self->TakeDefault();
  return self->StartUnmanaged(source, clip, position, pitch, std::move(condition), loop, std::move(onStop), parent);
}

engine::AudioSource* PooledAudioManager::PlaySoundFlowControl(const DataEnum_AudioClipBank* play,
                                                              const DataEnum_AudioSourceBank* with,
                                                              const engine::Vector3& position, float pitch,
                                                              ReleaseCondition condition, bool loop,
                                                              StopCallback onStop, engine::Transform* parent,
                                                              const std::string& speaker) {
  (void)speaker;
  if (!play || !with || !play->item) return nullptr;
  PooledAudioManager* self = Instance();
  if (!self) return nullptr;
  return self->StartUnmanaged(self->TakeFor(play, with), ClipAt(*play), position, pitch, std::move(condition), loop,
                              std::move(onStop), parent);
}

engine::AudioSource* PooledAudioManager::PlaySoundFlowControl(engine::AudioClip* clip,
                                                              const engine::Vector3& position, float pitch,
                                                              ReleaseCondition condition, bool loop,
                                                              StopCallback onStop, engine::Transform* parent,
                                                              const std::string& audioSource) {
  PooledAudioManager* self = Instance();
  if (!self) return nullptr;
  engine::AudioSource* source =
      (!audioSource.empty() && IsSourceExisting(audioSource)) ? self->TakeNamed(audioSource) : self->TakeDefault();
  return self->StartUnmanaged(source, clip, position, pitch, std::move(condition), loop, std::move(onStop), parent);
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
  engine::Ref<PooledAudioManager> manager(self);
  bool speaks = !speaker.empty();
  player->onRelease.Add([manager, speaks](Player* p) {
    if (PooledAudioManager* m = manager.Get()) speaks ? m->ReleaseSpeaker(p) : m->ReleaseSound(p);
  });
  if (speaks) {
    auto it = self->_speakers.find(speaker);
    if (it != self->_speakers.end() && it->second) it->second->Abort();
    self->_speakers[speaker] = player;
  }
  player->Hold();
  return player;
}

engine::AudioSource* PooledAudioManager::GetAudioSource_SelfManaged(const DataEnum_AudioClipBank* play,
                                                                    const DataEnum_AudioSourceBank* with) {
  PooledAudioManager* self = Instance();
  return self ? self->TakeFor(play, with) : nullptr;
}

bool PooledAudioManager::IsSourceExisting(const std::string& name) {
  PooledAudioManager* self = Instance();
  return self && self->_poolSource.count(name) > 0;
}

void PooledAudioManager::ReleaseSound(Player* player) {
  auto* audio = dynamic_cast<AudioPlayer*>(player);
  if (!audio) return;
  if (engine::AudioSource* source = audio->elements.Get())
    SourcePool::Push(_pool[audio->audioId], source, transform());
}

void PooledAudioManager::ReleaseSpeaker(Player* player) {
  auto* audio = dynamic_cast<AudioPlayer*>(player);
  if (!audio) return;
  for (auto& [speaker, handle] : _speakers)
    if (handle && handle->elements.Get() == audio->elements.Get()) {
      handle = nullptr;
      break;
    }
  ReleaseSound(player);
}

size_t PooledAudioManager::IdleCount(const std::string& key) const { return SourcePool::IdleCount(_pool, key); }

}  // namespace vardeno::tools
