#pragma once
// What the two pool managers (GlobalSoundEmmiter and its twin PooledAudioManager) share: the
// stacks of idle sources by pool key, the folder templates, the speakers, taking a source,
// starting and auto-releasing an unmanaged sound and giving a source back. Self is the manager
// (it provides TakeBank for its own kind of source-bank reference); Handle is its managed handle.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/audio_pool_templates.h"
#include "toolkit/audio/source_pool.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/mono_singleton.h"

namespace vardeno::tools {

template <class Self, class Handle>
class SoundPoolManager : public MonoSingleton<Self> {
 public:
  using ReleaseCondition = SourcePool::ReleaseCondition;
  using StopCallback = SourcePool::StopCallback;

  static inline const std::string RESOURCE_PATH = "AudioPool";
  static inline const std::string RESOURCE_PATH_FOLDER = "/AudioPools/";
  static inline engine::Ref<engine::GameObject> defaultSource;

  static bool IsSourceExisting(const std::string& name) {
    Self* self = Self::Instance();
    return self && self->_poolSource.count(name) > 0;
  }

  // Idle sources in the stack of a pool key (diagnostics and tests).
  size_t IdleCount(const std::string& key) const { return SourcePool::IdleCount(_pool, key); }
  // The handle speaking for a speaker id now, or none.
  std::shared_ptr<Handle> Speaking(const std::string& speaker) const {
    auto it = _speakers.find(speaker);
    return it == _speakers.end() ? nullptr : it->second;
  }

  // Runs once, when the singleton is made or found: loads the templates and puts one copy of
  // each in its stack.
  void Init() override {
    if (_initialised) return;
    _initialised = true;
    // Its idle sources are its children: keeping it across scene loads keeps the pools warm.
    if (!this->gameObject().parent()) engine::DontDestroyOnLoad(&this->gameObject());
    _pool.clear();
    _speakers.clear();
    RegisterAudioPoolTemplates();
    defaultSource = engine::Resources::LoadTemplate(RESOURCE_PATH);
    if (engine::GameObject* d = defaultSource.Get())
      if (engine::AudioSource* copy = SourcePool::MakeCopy(*d, this->transform())) {
        if (Self::FIRST_DEFAULT_COPY_IDLE) copy->gameObject().SetActive(false);
        _pool[d->name].emplace_back(copy);
      }
    _poolSource.clear();
    for (engine::GameObject* t : engine::Resources::LoadAllTemplates(RESOURCE_PATH_FOLDER)) {
      if (!t || !t->GetComponent<engine::AudioSource>()) continue;
      _poolSource[t->name] = t;
      if (engine::AudioSource* copy = SourcePool::MakeCopy(*t, this->transform())) _pool[t->name].emplace_back(copy);
    }
  }

 protected:
  // ---- taking sources ----

  engine::AudioSource* TakeDefault() {
    engine::GameObject* d = defaultSource.Get();
    if (!d) return nullptr;
    if (engine::AudioSource* s = SourcePool::Pop(_pool[d->name])) return s;
    return SourcePool::MakeCopy(*d, this->transform());
  }

  // An idle source from the stack under key, else a new copy of prefab (whose stack is made
  // if it has none yet); none when both are missing.
  engine::AudioSource* TakeTemplate(engine::GameObject* prefab, const std::string& key) {
    if (auto it = _pool.find(key); it != _pool.end())
      if (engine::AudioSource* s = SourcePool::Pop(it->second)) return s;
    if (!prefab) return nullptr;
    _pool.try_emplace(prefab->name);
    return SourcePool::MakeCopy(*prefab, this->transform());
  }

  engine::AudioSource* TakeNamed(const std::string& name) {
    if (engine::AudioSource* s = SourcePool::Pop(_pool[name])) return s;
    engine::GameObject* prefab = _poolSource[name].Get();
    return prefab ? SourcePool::MakeCopy(*prefab, this->transform()) : nullptr;
  }

  // The source for a bank clip: with's template, the clip bank's default source, the default one.
  template <class ClipRef, class SourceRef>
  engine::AudioSource* TakeFor(const ClipRef* play, const SourceRef* with) {
    Self* self = static_cast<Self*>(this);
    if (with && with->item) return self->TakeBank(*with);
    if (play && play->item && play->item->defaultPrefab.item) return self->TakeBank(play->item->defaultPrefab);
    return TakeDefault();
  }

  // ---- unmanaged play ----

  // A loose clip through a bank source (with's template, else the default one).
  template <class SourceRef>
  static engine::AudioSource* PlayLoose(engine::AudioClip* clip, const SourceRef* with,
                                        const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                        bool loop, StopCallback onStop, engine::Transform* parent) {
    if (!with || !clip) return nullptr;
    Self* self = Self::Instance();
    if (!self) return nullptr;
    engine::AudioSource* source = with->item ? self->TakeBank(*with) : self->TakeDefault();
    return self->StartUnmanaged(source, clip, position, pitch, std::move(condition), loop, std::move(onStop), parent);
  }

  // A bank clip through the source TakeFor chooses.
  template <class ClipRef, class SourceRef>
  static engine::AudioSource* PlayBankClip(const ClipRef* play, const SourceRef* with,
                                           const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                           bool loop, StopCallback onStop, engine::Transform* parent) {
    if (!play || !with || !play->item) return nullptr;
    Self* self = Self::Instance();
    if (!self) return nullptr;
    return self->StartUnmanaged(self->TakeFor(play, with), ClipAt(*play), position, pitch, std::move(condition), loop,
                                std::move(onStop), parent);
  }

  // A loose clip through the folder template named audioSource, else the default one.
  static engine::AudioSource* PlayNamed(engine::AudioClip* clip, const engine::Vector3& position, float pitch,
                                        ReleaseCondition condition, bool loop, StopCallback onStop,
                                        engine::Transform* parent, const std::string& audioSource) {
    Self* self = Self::Instance();
    if (!self) return nullptr;
    engine::AudioSource* source =
        (!audioSource.empty() && IsSourceExisting(audioSource)) ? self->TakeNamed(audioSource) : self->TakeDefault();
    return self->StartUnmanaged(source, clip, position, pitch, std::move(condition), loop, std::move(onStop), parent);
  }

  engine::AudioSource* StartUnmanaged(engine::AudioSource* source, engine::AudioClip* clip,
                                      const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                      bool loop, StopCallback onStop, engine::Transform* parent) {
    if (!source) return nullptr;
    SourcePool::Place(*source, clip, position, pitch, loop, parent);
    CoroutineHolder::HoldCoroutine(SourcePool::AutoRelease(
        source, std::move(condition), std::move(onStop), [](engine::AudioSource* s) {
          if (Self* self = Self::Instance()) self->GiveBack(s->gameObject().name, s);
        }));
    return source;
  }

  // ---- speakers and release ----

  // The handle now speaks for speaker; the one that spoke for it before stops at its next step.
  void Speak(const std::string& speaker, std::shared_ptr<Handle> handle) {
    auto it = _speakers.find(speaker);
    if (it != _speakers.end() && it->second) it->second->Abort();
    _speakers[speaker] = std::move(handle);
  }

  // Empties the first speaker entry whose handle plays this very source (the key stays).
  void Unspeak(const engine::AudioSource* source) {
    for (auto& [speaker, handle] : _speakers)
      if (handle && handle->elements.Get() == source) {
        handle = nullptr;
        break;
      }
  }

  // Deactivates the source, puts it back under the manager and pushes it on the stack under key.
  void GiveBack(const std::string& key, engine::AudioSource* source) {
    if (source) SourcePool::Push(_pool[key], source, this->transform());
  }

  std::map<std::string, SourcePool::Stack> _pool;
  std::map<std::string, engine::Ref<engine::GameObject>> _poolSource;
  std::map<std::string, std::shared_ptr<Handle>> _speakers;
  bool _initialised = false;
};

}  // namespace vardeno::tools
