#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Before input is sampled, so that sounds started last frame have been heard for its duration.
constexpr int FRAME_START_ORDER = -1000;
// After everything else at the end of the frame, so that this frame's changes reach a real device.
constexpr int FRAME_END_ORDER = 1000;
}  // namespace

AudioSystem& AudioSystem::Instance() {
  static AudioSystem* system = new AudioSystem();  // never destroyed: components may outlive static teardown
  return *system;
}

AudioSystem::AudioSystem() {
  Engine& e = Engine::Instance();
  e.AddHook(EFrameStep::Input, [this] { FrameStart(); }, FRAME_START_ORDER);
  e.AddHook(EFrameStep::EndOfFrame, [this] { Sync(); }, FRAME_END_ORDER);
  e.resetting().Add([] { AudioMixerEngine::Instance().Reset(); });
}

void AudioSystem::FrameStart() {
  // The null output collects what ended as it mixes the frame's time; a real device mixes on
  // its own thread, so only the collecting is left to do here.
  if (AudioDevice::isRealDevice())
    AudioMixerEngine::Instance().Collect();
  else
    AudioDevice::AdvanceNullOutput(Time::unscaledDeltaTime());
  Sync();
}

void AudioSystem::Track(AudioSource* source) {
  if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) {
  auto it = std::find(_sources.begin(), _sources.end(), source);
  if (it == _sources.end()) return;
  if (_syncing)
    *it = nullptr;
  else
    _sources.erase(it);
}

void AudioSystem::Sync() {
  if (_syncing) return;
  _syncing = true;
  for (size_t i = 0; i < _sources.size(); ++i)
    if (AudioSource* s = _sources[i]) s->SyncVoices();
  _syncing = false;
  std::erase(_sources, nullptr);
}

void AudioSystem::AddListener(AudioListener* listener) {
  RemoveListener(listener);
  _listeners.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) { std::erase(_listeners, listener); }

}  // namespace engine
