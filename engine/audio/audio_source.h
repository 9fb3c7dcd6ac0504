#pragma once
// A sound source on a scene object: plays its clip (and one-shot clips) through the mixer.
// Field changes reach the playing voices within the frame.
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)

  AudioSource();
  // A copy has the same settings and plays nothing.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  Ref<AudioClip> clip;
  // None: straight into the mixer's "Master".
  Ref<AudioMixerGroup> outputAudioMixerGroup;
  float volume = 1.0f;
  // Speed and so duration: 2 plays twice as fast and lasts half as long.
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  // Plays the clip each time the source becomes enabled and active.
  bool playOnAwake = true;
  // -1 left, 1 right.
  float panStereo = 0.0f;
  // 0: plain stereo; 1: attenuated and panned by the listener's distance and direction.
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  // Plays the clip from the start (or from a time set while stopped); a disabled source warns
  // and plays nothing.
  void Play();
  // Plays a clip once beside the main clip, scaled by volumeScale; Stop() and Pause() reach it too.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  void Stop();
  // The clip or a one-shot is playing (a paused source is not).
  bool isPlaying() const;
  // The clip's playback position in seconds.
  float time() const;
  void SetTime(float seconds);
  AudioVoiceId voice() const { return _voice; }

  // Pushes the current settings to the playing voices (the audio system calls it every frame).
  void SyncVoices();

  // Runs once when the object is first active: nothing to prepare but the audio system.
  void Awake() override;
  // Runs when the source becomes enabled and active: plays the clip when playOnAwake is set.
  void OnEnable() override;
  // Runs when the source stops being enabled and active: every sound stops.
  void OnDisable() override;
  // Runs when the source is destroyed: every sound stops.
  void OnDestroy() override;

 private:
  AudioVoiceSettings Settings(float volumeScale) const;
  void Placement(float& gain, float& pan) const;
  void StopVoices();

  AudioVoiceId _voice = 0;
  std::vector<std::pair<AudioVoiceId, float>> _oneShots;  // voice and volume scale
  double _startTime = 0.0;
};

}  // namespace engine
