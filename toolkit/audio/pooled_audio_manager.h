#pragma once
// The twin of GlobalSoundEmmiter for the player framework: the same pooling rules over
// AudioClipBank/AudioSourceBank, handing back AudioPlayer handles for managed sounds.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/audio_player.h"
#include "toolkit/audio/source_pool.h"
#include "toolkit/framework/mono_singleton.h"

namespace vardeno::tools {

class PooledAudioManager : public MonoSingleton<PooledAudioManager> {
  ENGINE_COMPONENT(PooledAudioManager)
 public:
  using ReleaseCondition = SourcePool::ReleaseCondition;
  using StopCallback = SourcePool::StopCallback;

  static inline const std::string RESOURCE_PATH = "AudioPool";
  static inline const std::string RESOURCE_PATH_FOLDER = "/AudioPools/";
  static inline engine::Ref<engine::GameObject> defaultSource;

  // A loose clip through a bank source (with's template, else the default one). Unmanaged.
  static engine::AudioSource* PlaySound(engine::AudioClip* clip, const DataEnum_AudioSourceBank* with,
                                        const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                        bool loop, StopCallback onStop, engine::Transform* parent);
  // A bank clip. Unmanaged.
  static engine::AudioSource* PlaySoundFlowControl(const DataEnum_AudioClipBank* play,
                                                   const DataEnum_AudioSourceBank* with,
                                                   const engine::Vector3& position, float pitch,
                                                   ReleaseCondition condition, bool loop, StopCallback onStop,
                                                   engine::Transform* parent, const std::string& speaker = "");
  // A loose clip through the folder template named audioSource, else the default one. Unmanaged.
  static engine::AudioSource* PlaySoundFlowControl(engine::AudioClip* clip, const engine::Vector3& position,
                                                   float pitch, ReleaseCondition condition, bool loop,
                                                   StopCallback onStop, engine::Transform* parent,
                                                   const std::string& audioSource);
  // Managed. A missing with becomes the clip bank's default source; selfManaged changes nothing.
  static std::shared_ptr<AudioPlayer> PlaySound(const DataEnum_AudioClipBank* play,
                                                const DataEnum_AudioSourceBank* with,
                                                const engine::Vector3& position, float pitch, bool loop,
                                                engine::Transform* parent, const std::string& speaker,
                                                bool selfManaged);
  // An active source by the same choice, without clip, play or release: the caller keeps it.
  static engine::AudioSource* GetAudioSource_SelfManaged(const DataEnum_AudioClipBank* play,
                                                         const DataEnum_AudioSourceBank* with);
  static bool IsSourceExisting(const std::string& name);

  // Anything that is not an AudioPlayer is ignored.
  void ReleaseSound(Player* player);
  void ReleaseSpeaker(Player* player);

  size_t IdleCount(const std::string& key) const;

  void Init() override;

 private:
  engine::AudioSource* TakeDefault();
  engine::AudioSource* TakeBank(const DataEnum_AudioSourceBank& with);
  engine::AudioSource* TakeNamed(const std::string& name);
  engine::AudioSource* TakeFor(const DataEnum_AudioClipBank* play, const DataEnum_AudioSourceBank* with);
  engine::AudioSource* StartUnmanaged(engine::AudioSource* source, engine::AudioClip* clip,
                                      const engine::Vector3& position, float pitch, ReleaseCondition condition,
                                      bool loop, StopCallback onStop, engine::Transform* parent);
  static engine::Routine AutoRelease(engine::Ref<engine::AudioSource> source, ReleaseCondition condition,
                                     StopCallback onStop);
  void Return(engine::AudioSource* source);

  std::map<std::string, SourcePool::Stack> _pool;
  std::map<std::string, engine::Ref<engine::GameObject>> _poolSource;
  std::map<std::string, std::shared_ptr<AudioPlayer>> _speakers;
  bool _initialised = false;
};

}  // namespace vardeno::tools
