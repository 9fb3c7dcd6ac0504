#pragma once
// The pool manager the game calls directly: for each kind of sound source a stack of idle
// sources; each sound takes one, is placed and started, and gives it back when it is over.
// Unmanaged plays return the source and release it from a routine; managed plays return a
// SoundContainer handle, with at most one sound per speaker id.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/emitter_container.h"
#include "toolkit/audio/source_pool.h"
#include "toolkit/framework/mono_singleton.h"

namespace vardeno::tools {

class GlobalSoundEmmiter : public MonoSingleton<GlobalSoundEmmiter> {
  ENGINE_COMPONENT(GlobalSoundEmmiter)
 public:
  using ReleaseCondition = SourcePool::ReleaseCondition;
  using StopCallback = SourcePool::StopCallback;

  static inline const std::string RESOURCE_PATH = "AudioPool";
  static inline const std::string RESOURCE_PATH_FOLDER = "/AudioPools/";
  static inline engine::Ref<engine::GameObject> defaultSource;

  // A loose clip through a bank source (with's template, else the default one). Unmanaged.
  static engine::AudioSource* PlaySound(engine::AudioClip* clip, const DataEnum_SourceBank* with,
                                        const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                        bool loop, StopCallback onStop, engine::Transform* parent);
  // A bank clip through with's template, else the clip bank's default source, else the default
  // one. Unmanaged; the speaker is not used.
  static engine::AudioSource* PlaySound(const DataEnum_ClipBank* play, const DataEnum_SourceBank* with,
                                        const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                        bool loop, StopCallback onStop, engine::Transform* parent,
                                        const std::string& speaker = "");
  // A loose clip through the folder template named audioSource, else the default one. Unmanaged.
  static engine::AudioSource* PlaySound(engine::AudioClip* clip, const engine::Vector3& position, float pitch,
                                        ReleaseCondition condition, bool loop, StopCallback onStop,
                                        engine::Transform* parent, const std::string& audioSource);
  // Managed: a handle, or none under the same conditions as the bank-clip form.
  static std::shared_ptr<SoundContainer> PlaySound(const DataEnum_ClipBank* play, const DataEnum_SourceBank* with,
                                                   const engine::Vector3& position, float pitch, bool loop,
                                                   engine::Transform* parent, const std::string& speaker);
  static bool IsSourceExisting(const std::string& name);

  // Idle sources in the stack of a pool key (diagnostics and tests).
  size_t IdleCount(const std::string& key) const;
  // The handle speaking for a speaker id now, or none.
  std::shared_ptr<SoundContainer> Speaking(const std::string& speaker) const;

  // Loads the templates and puts one copy of each in its stack.
  void Init() override;

  void ReleaseSound(const std::string& id, engine::AudioSource* source);
  void ReleaseSpeaker(const std::string& id, engine::AudioSource* source);

 private:
  engine::AudioSource* TakeDefault();
  engine::AudioSource* TakeBank(const DataEnum_SourceBank& with);
  engine::AudioSource* TakeNamed(const std::string& name);
  // The source for a bank clip: with's template, the clip bank's default source, the default one.
  engine::AudioSource* TakeFor(const DataEnum_ClipBank& play, const DataEnum_SourceBank& with);
  engine::AudioSource* StartUnmanaged(engine::AudioSource* source, engine::AudioClip* clip,
                                      const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                      bool loop, StopCallback onStop, engine::Transform* parent);
  static engine::Routine AutoRelease(engine::Ref<engine::AudioSource> source, ReleaseCondition condition,
                                     StopCallback onStop);

  std::map<std::string, SourcePool::Stack> _pool;
  std::map<std::string, engine::Ref<engine::GameObject>> _poolSource;
  std::map<std::string, std::shared_ptr<SoundContainer>> _speakers;
  // Every handle made for managed plays; one that nobody else holds any more is handed out
  // again, so steady play allocates no handles.
  std::vector<std::shared_ptr<SoundContainer>> _handles;
  std::shared_ptr<SoundContainer> TakeHandle();
  bool _initialised = false;
};

}  // namespace vardeno::tools
