#pragma once
// A sound recipe authored on a component: which clip of which bank, through which source, at
// what pitch, looping or not, attached to the playing object or not, for which speaker.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/emitter_container.h"
#include "toolkit/framework/min_max_slider.h"

namespace vardeno::tools {

class PlayAudio {
 public:
  std::string _name;
  // One sound at a time per speaker id; empty for none.
  std::string speaker;
  DataEnum_ClipBank play;
  // When its bank is unset: the clip bank's default source, then the default one.
  DataEnum_SourceBank with;
  bool useRandomPitch = false;
  MinMaxSlider slider;
  bool attachToObject = false;
  bool loop = false;

  const std::string& name() const { return _name; }
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch) { _pitch = pitch; }

  // Managed play; none when the clip reference is unset or out of range. With attachToObject
  // the source becomes the target's child, still given the target's world position as offset.
  std::shared_ptr<SoundContainer> Play(const engine::Vector3& position, engine::GameObject* target);
  std::shared_ptr<SoundContainer> PlayAtObjectPosition(engine::GameObject* target);
  // A loose clip with this recipe's source, pitch, loop and attachment, unmanaged, at the world
  // origin (or the parent's origin): the position is not used.
  void PlayAudioClip(engine::AudioClip* clip, const engine::Vector3& position, engine::GameObject* target);

 private:
  float DrawPitch() const { return useRandomPitch ? slider.Draw() : _pitch; }
  engine::Transform* Parent(engine::GameObject* target) const {
    return attachToObject && target ? &target->transform() : nullptr;
  }
  float _pitch = 1;
};

}  // namespace vardeno::tools
