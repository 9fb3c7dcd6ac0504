#pragma once
// The audio member of the player framework: a controller of sound recipes whose players are
// AudioPlayer handles of PooledAudioManager.
#include <memory>

#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/audio_player.h"
#include "toolkit/framework/controller.h"
#include "toolkit/framework/guid_select.h"
#include "toolkit/framework/min_max_slider.h"

namespace vardeno::tools {

class AudioContainer : public ContainerOf<AudioPlayer> {
 public:
  GUIDSelect speaker;
  bool useSpeaker = false;
  DataEnum_AudioClipBank play;
  DataEnum_AudioSourceBank with;
  bool useRandomPitch = false;
  // The source is destroyed when its sound ends instead of going back to its pool.
  bool detachFromPool = false;
  MinMaxSlider slider;
  bool attachToObject = false;
  bool loop = false;

  float Pitch() const { return _pitch; }
  void SetPitch(float pitch) { _pitch = pitch; }

  std::shared_ptr<AudioPlayer> Play(engine::Transform& target) override;
  std::shared_ptr<AudioPlayer> Play(engine::Transform& target, float pitch);
  // Destroys the player's source object.
  static void AutoDelete(Player* player);

 private:
  std::shared_ptr<AudioPlayer> PlayWith(engine::Transform& target, float pitch);
  float _pitch = 1;
};

class AudioController : public ControllerOf<AudioContainer, AudioPlayer> {
  ENGINE_COMPONENT(AudioController)
};

}  // namespace vardeno::tools
