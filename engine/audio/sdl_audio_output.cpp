/*
 * Plays the mixer through an SDL audio device. Start opens the device, and from then on SDL calls
 * Callback from its own audio thread to have the mixer fill each buffer in place. That thread
 * reads the mixer pointer, so it is set before the device opens and cleared only once no device is
 * open.
 */
#include <SDL.h>

#include <string>

#include "engine/audio/audio_output.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine {

namespace {

class SdlAudioOutput : public IAudioOutput {
 public:
  ~SdlAudioOutput() override { Stop(); }

  bool Start(AudioMixerEngine& mixer) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("Audio: no sound system: ") + SDL_GetError());
      return false;
    }
    _mixer = &mixer;
    SDL_AudioSpec want{};
    want.freq = AudioMixerEngine::DEFAULT_FREQUENCY;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixerEngine::CHANNELS;
    want.samples = 512;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
      Log::Warning(std::string("Audio: cannot open a sound device: ") + SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      _mixer = nullptr;
      return false;
    }
    // SDL opens devices paused, so the mixer learns its rate before the first callback asks it for
    // samples.
    mixer.SetOutputFrequency(have.freq);
    SDL_PauseAudioDevice(_device, 0);
    Log::Info(std::string("Audio: playing through \"") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
              "\" at " + std::to_string(have.freq) + " Hz");
    return true;
  }

  void Stop() override {
    // A repeated call, or one after a failed Start, finds 0 here and leaves SDL alone, so each
    // successful Start is balanced by one quit.
    if (_device != 0) {
      SDL_CloseAudioDevice(_device);  // waits for a running callback to return
      _device = 0;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    _mixer = nullptr;
  }

  bool realtime() const override { return true; }
  const char* name() const override { return "sdl"; }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    // SDL gives the length in bytes: with two channels, 4096 bytes would be 512 frames of 8 bytes.
    int frames = length / static_cast<int>(sizeof(float) * AudioMixerEngine::CHANNELS);
    self->_mixer->Mix(reinterpret_cast<float*>(stream), frames);
  }

  AudioMixerEngine* _mixer = nullptr;
  SDL_AudioDeviceID _device = 0;
};

}  // namespace

std::unique_ptr<IAudioOutput> MakeSdlAudioOutput() { return std::make_unique<SdlAudioOutput>(); }

}  // namespace engine
