#pragma once
// Where the ears are for 3D sources. The most recently enabled listener is the one in use; with
// none, 3D sources play as plain stereo.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
  ENGINE_COMPONENT(AudioListener)

  AudioListener() = default;
  AudioListener(const AudioListener& other) : Component(other) {}
  ~AudioListener() override;

  // The listener in use, or none.
  static AudioListener* current();
  // The volume of everything heard ("Master"), 0 to 1.
  static float volume();
  static void SetVolume(float volume);

  // Runs when the listener becomes enabled and active: it becomes the one in use.
  void OnEnable() override;
  // Runs when the listener stops being enabled and active.
  void OnDisable() override;
};

}  // namespace engine
