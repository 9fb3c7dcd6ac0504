#pragma once
// The twin of GlobalSoundEmmiter for the player framework: the same pooling rules over
// AudioClipBank/AudioSourceBank, handing back AudioPlayer handles for managed sounds.
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/audio_player.h"
#include "toolkit/audio/sound_pool_manager.h"

namespace vardeno::tools {

class PooledAudioManager : public SoundPoolManager<PooledAudioManager, AudioPlayer> {
  ENGINE_COMPONENT(PooledAudioManager)
 public:
  // Its first copy of the default template waits inactive, like every source back in a stack.
  static constexpr bool FIRST_DEFAULT_COPY_IDLE = true;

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

  // Anything that is not an AudioPlayer is ignored.
  void ReleaseSound(Player* player);
  void ReleaseSpeaker(Player* player);

 private:
  friend class SoundPoolManager<PooledAudioManager, AudioPlayer>;
  engine::AudioSource* TakeBank(const DataEnum_AudioSourceBank& with);
};

}  // namespace vardeno::tools
