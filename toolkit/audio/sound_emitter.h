#pragma once
// Components through which scene objects play sound recipes: SoundEmitter (several recipes and
// a play mode) and RemoteSoundEmmiter (one recipe, plus loose clips that can skip repeats).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "toolkit/audio/play_audio.h"

namespace vardeno::tools {

class SoundEmitter : public engine::Component {
  ENGINE_COMPONENT(SoundEmitter)
 public:
  enum class Mode { Random = 0, PingPong = 1, Clamp = 2, Loop = 3, All = 4, Position = 5 };

  Mode playMode = Mode::Random;
  std::vector<PlayAudio> resource;
  // The play position of the sequential modes.
  int positionPlay = 0;
  // The handles of the sounds started here and not yet released.
  std::vector<std::shared_ptr<SoundContainer>> containers;

  SoundEmitter() = default;
  // A copy has the recipes and the start position, not the sounds.
  SoundEmitter(const SoundEmitter& o)
      : Component(o), playMode(o.playMode), resource(o.resource), positionPlay(o.positionPlay) {}

  void Play();
  // The first recipe with that name; none matching plays nothing.
  void PlayAudioClip(const std::string& audioName);
  void PlayAudioClipAtIndex(int audioIndex);
  // Through recipe positionPlay when it exists, else through the default source.
  void PlayAudioClip_Single(engine::AudioClip* clip);
  void Pause();
  void Resume();
  void Abort();
  void Released(const std::string& id, engine::AudioSource* source);

 private:
  void PlayRecipe(PlayAudio& recipe);
};

class RemoteSoundEmmiter : public engine::Component {
  ENGINE_COMPONENT(RemoteSoundEmmiter)
 public:
  PlayAudio resource;
  bool preventRepeat = false;

  void PlayAudioBank();
  // A second call with the same clip plays nothing when preventRepeat is on.
  void PlayAudio3D(engine::AudioClip* clip);
  int32_t lastClipID() const { return _lastClipID; }

 private:
  int32_t _lastClipID = -1;
};

}  // namespace vardeno::tools
