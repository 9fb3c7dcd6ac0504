#pragma once
// The pool manager the game calls directly: for each kind of sound source a stack of idle
// sources; each sound takes one, is placed and started, and gives it back when it is over.
// Unmanaged plays return the source and release it from a routine; managed plays return a
// SoundContainer handle, with at most one sound per speaker id.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/emitter_container.h"
#include "toolkit/audio/sound_pool_manager.h"

namespace vardeno::tools {

class GlobalSoundEmmiter : public SoundPoolManager<GlobalSoundEmmiter, SoundContainer> {
  ENGINE_COMPONENT(GlobalSoundEmmiter)
 public:
  // Its first copy of the default template waits active, as copies are made.
  static constexpr bool FIRST_DEFAULT_COPY_IDLE = false;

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

  void ReleaseSound(const std::string& id, engine::AudioSource* source);
  void ReleaseSpeaker(const std::string& id, engine::AudioSource* source);

 private:
  friend class SoundPoolManager<GlobalSoundEmmiter, SoundContainer>;
  engine::AudioSource* TakeBank(const DataEnum_SourceBank& with);
  // Every handle made for managed plays; one that nobody else holds any more is handed out
  // again, so steady play allocates no handles.
  std::vector<std::shared_ptr<SoundContainer>> _handles;
  std::shared_ptr<SoundContainer> TakeHandle();
};

}  // namespace vardeno::tools
