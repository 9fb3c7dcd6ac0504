#pragma once
// The managed sound handle of PooledAudioManager: the player framework's player over a sound
// source, counting the clip's remaining time every frame.
#include <string>

#include "engine/audio/audio_source.h"
#include "toolkit/framework/player.h"

namespace vardeno::tools {

class AudioPlayer : public PlayerOf<engine::Ref<engine::AudioSource>> {
 public:
  // The pool key.
  std::string audioId;
  bool loop = false;

  // -1 for a looping player, else the seconds left.
  float Lifetime() const override { return loop ? -1 : lifetime; }
  // lifetime = the clip's length; the source starts; the step is registered.
  void Hold() override;
  bool ReleaseCondition() override { return lifetime <= 0; }
  void Releasing() override;
  void Updating() override;
  void Pausing() override;
  void Resuming() override;

 protected:
  // Setting the lifetime does nothing.
  void SetLifetime(float) override {}
};

}  // namespace vardeno::tools
