/*
 * Plays a clip and overlapping one-shots as mixer voices; the mixer holds the playback state and
 * the source keeps their ids. Play and PlayOneShot register the source with the audio system,
 * whose sync calls SyncVoices to push fresh settings, forget finished voices and unregister once
 * none is left. Settings folds the public fields and the 3D placement into what a voice takes.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

// Creating the audio system here installs its frame hooks before any sound starts.
AudioSource::AudioSource() { AudioSystem::Instance(); }

// Voice ids, one-shots and the pending start time are left out; with copied ids two sources would
// steer and stop the same voices.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      outputAudioMixerGroup(other.outputAudioMixerGroup),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      panStereo(other.panStereo),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance) {}

AudioSource::~AudioSource() {
  StopVoices();
  // The audio system holds a raw pointer to each tracked source, so it must be dropped before the
  // memory goes.
  AudioSystem::Instance().Untrack(this);
}

void AudioSource::Placement(float& gain, float& pan) const {
  gain = 1.0f;
  pan = std::clamp(panStereo, -1.0f, 1.0f);
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  AudioListener* ears = blend > 0.0f ? AudioListener::current() : nullptr;
  if (!ears) return;
  Vector3 offset = transform().position() - ears->transform().position();
  float distance = glm::length(offset);
  // Keeps the division below away from zero when minDistance is 0 or negative.
  float nearest = std::max(minDistance, 1e-3f);
  // Inverse-distance fall-off inside [minDistance, maxDistance], flat beyond.
  float d = std::clamp(distance, nearest, std::max(nearest, maxDistance));
  // With minDistance 1 and a distance of 4 this is 0.25; a blend of 0.5 then gives a gain of 1 +
  // (0.25 - 1) * 0.5 = 0.625.
  float attenuation = nearest / d;
  // How far the source lies along the listener's right axis: 1 fully right, -1 fully left. At
  // nearly zero distance there is no direction, so it counts as centred.
  float side = distance > 1e-4f ? glm::dot(offset / distance, ears->transform().right()) : 0.0f;
  gain = 1.0f + (attenuation - 1.0f) * blend;
  pan = std::clamp(pan + (side - pan) * blend, -1.0f, 1.0f);
}

AudioVoiceSettings AudioSource::Settings(float volumeScale) const {
  float gain, pan;
  Placement(gain, pan);
  AudioVoiceSettings s;
  // Muting sets the volume to 0 but stops nothing, so unmuting resumes at the position reached
  // meanwhile.
  s.volume = mute ? 0.0f : std::max(0.0f, volume) * volumeScale * gain;
  s.pitch = pitch;
  s.pan = pan;
  s.loop = loop;
  AudioMixerGroup* group = outputAudioMixerGroup.Get();
  s.group = group ? group->engineGroup() : AudioMixerEngine::MASTER;
  return s;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  AudioMixerEngine& mixer = AudioMixerEngine::Instance();
  if (_voice) mixer.Stop(_voice);
  _voice = 0;
  AudioClip* c = clip.Get();
  if (!c) return;
  AudioVoiceSettings s = Settings(1.0f);
  s.startTime = _startTime;
  // A time set while stopped serves one Play; the next starts from 0.
  _startTime = 0.0;
  _voice = mixer.Play(*c, s, gameObject().name);
  if (_voice) AudioSystem::Instance().Track(this);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  AudioVoiceSettings s = Settings(std::max(0.0f, volumeScale));
  s.loop = false;
  AudioVoiceId id = AudioMixerEngine::Instance().Play(*oneShot, s, gameObject().name);
  if (!id) return;
  // The scale is kept because SyncVoices recomputes the whole volume each time and would otherwise
  // lose it.
  _oneShots.emplace_back(id, std::max(0.0f, volumeScale));
  AudioSystem::Instance().Track(this);
}

void AudioSource::Pause() {
  AudioMixerEngine& mixer = AudioMixerEngine::Instance();
  mixer.Pause(_voice);
  for (auto& [id, scale] : _oneShots) mixer.Pause(id);
}

void AudioSource::UnPause() {
  AudioMixerEngine& mixer = AudioMixerEngine::Instance();
  mixer.UnPause(_voice);
  for (auto& [id, scale] : _oneShots) mixer.UnPause(id);
}

void AudioSource::StopVoices() {
  AudioMixerEngine& mixer = AudioMixerEngine::Instance();
  if (_voice) mixer.Stop(_voice);
  for (auto& [id, scale] : _oneShots) mixer.Stop(id);
  _voice = 0;
  _oneShots.clear();
}

void AudioSource::Stop() {
  StopVoices();
  _startTime = 0.0;
  AudioSystem::Instance().Untrack(this);
}

bool AudioSource::isPlaying() const {
  AudioMixerEngine& mixer = AudioMixerEngine::Instance();
  if (_voice && mixer.IsPlaying(_voice)) return true;
  for (const auto& [id, scale] : _oneShots)
    if (mixer.IsPlaying(id)) return true;
  return false;
}

float AudioSource::time() const {
  if (_voice && AudioMixerEngine::Instance().IsActive(_voice))
    return static_cast<float>(AudioMixerEngine::Instance().Time(_voice));
  return static_cast<float>(_startTime);
}

void AudioSource::SetTime(float seconds) {
  double t = std::max(0.0f, seconds);
  // An active voice is moved directly; otherwise the time waits for the next Play.
  if (_voice && AudioMixerEngine::Instance().IsActive(_voice))
    AudioMixerEngine::Instance().SetTime(_voice, t);
  else
    _startTime = t;
}

void AudioSource::SyncVoices() {
  AudioMixerEngine& mixer = AudioMixerEngine::Instance();
  if (_voice && !mixer.IsActive(_voice)) _voice = 0;
  std::erase_if(_oneShots, [&](const auto& v) { return !mixer.IsActive(v.first); });
  if (!_voice && _oneShots.empty()) {
    // During a sync the audio system blanks this entry instead of erasing it, so its loop over the
    // sources stays valid.
    AudioSystem::Instance().Untrack(this);
    return;
  }
  if (_voice) mixer.Apply(_voice, Settings(1.0f));
  for (const auto& [id, scale] : _oneShots) {
    AudioVoiceSettings s = Settings(scale);
    // Settings copies the source's loop flag, which would make a one-shot repeat forever.
    s.loop = false;
    mixer.Apply(id, s);
  }
}

void AudioSource::Awake() { AudioSystem::Instance(); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
