/*
 * Holds the one output that the mixer plays into and swaps it between a real device and a null
 * output. Current() creates and starts a null output when there is none, so queries work before
 * Open. Open returns true only when a real device is running, and otherwise leaves the null output
 * in place.
 */
#include "engine/audio/audio_device.h"

#include <memory>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::unique_ptr<IAudioOutput>& Output() {
  static std::unique_ptr<IAudioOutput>* output = new std::unique_ptr<IAudioOutput>();
  return *output;
}

IAudioOutput& Current() {
  auto& out = Output();
  if (!out) {
    out = std::make_unique<NullAudioOutput>();
    out->Start(AudioMixerEngine::Instance());
  }
  return *out;
}

void UseNull() {
  auto& out = Output();
  if (out) out->Stop();
  out = std::make_unique<NullAudioOutput>();
  // Puts the mixer back to its default rate, whatever an earlier output had set.
  AudioMixerEngine::Instance().SetOutputFrequency(AudioMixerEngine::DEFAULT_FREQUENCY);
  out->Start(AudioMixerEngine::Instance());
}

}  // namespace

bool AudioDevice::Open(bool realDevice) {
  AudioSystem::Instance();
  if (!realDevice) {
    UseNull();
    return false;
  }
  if (isRealDevice()) return true;
  std::unique_ptr<IAudioOutput> device = MakeSdlAudioOutput();
  if (!device->Start(AudioMixerEngine::Instance())) {
    Log::Warning("Audio: playing into the null output");
    UseNull();
    return false;
  }
  // The old output is stopped only once the new device has started, so a failed start never
  // reaches this point.
  if (auto& out = Output()) out->Stop();
  Output() = std::move(device);
  return true;
}

void AudioDevice::Close() {
  if (isRealDevice()) UseNull();
}

bool AudioDevice::isRealDevice() { return Current().realtime(); }

const char* AudioDevice::outputName() { return Current().name(); }

void AudioDevice::AdvanceNullOutput(double seconds) {
  IAudioOutput& out = Current();
  if (out.realtime()) return;
  AudioSystem::Instance().Sync();
  out.Advance(seconds);
  AudioMixerEngine::Instance().Collect();
}

}  // namespace engine
