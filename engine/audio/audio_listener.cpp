/*
 * Keeps the audio system's list of listeners in step with each component's enabling, disabling and
 * destruction, and maps the listener volume onto the mixer's master group.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"

namespace engine {

// Erasing is by value, so a removal after OnDisable finds nothing.
AudioListener::~AudioListener() { AudioSystem::Instance().RemoveListener(this); }

AudioListener* AudioListener::current() { return AudioSystem::Instance().listener(); }

float AudioListener::volume() { return AudioMixerEngine::Instance().GroupTargetVolume(AudioMixerEngine::MASTER); }

void AudioListener::SetVolume(float volume) {
  AudioMixerEngine::Instance().SetGroupVolume(AudioMixerEngine::MASTER, volume);
}

void AudioListener::OnEnable() { AudioSystem::Instance().AddListener(this); }

void AudioListener::OnDisable() { AudioSystem::Instance().RemoveListener(this); }

}  // namespace engine
