#pragma once
// A fresh engine with the null sound output, and clips made in code.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "tests/support/engine_test.h"

namespace audiotest {

class AudioEngineTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    testsupport::EngineTest::SetUp();
    engine::AudioDevice::Open(false);
    Mixer().Reset();
  }
  void TearDown() override {
    testsupport::EngineTest::TearDown();
    engine::AudioClip::UnloadAll();
  }
  // A clip holding one value, so that the mix shows the gains directly.
  static engine::AudioClip* Tone(const std::string& name, double seconds, float value = 0.5f, int frequency = 48000) {
    return engine::AudioClip::Create(
        name, 1, frequency, std::vector<float>(static_cast<size_t>(std::llround(seconds * frequency)), value));
  }
  static engine::AudioMixerEngine& Mixer() { return engine::AudioMixerEngine::Instance(); }
  static std::vector<engine::EAudioEvent> EventTypes() {
    std::vector<engine::EAudioEvent> out;
    for (const auto& e : Mixer().events()) out.push_back(e.type);
    return out;
  }
};

}  // namespace audiotest
