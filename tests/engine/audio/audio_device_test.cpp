/*
 * Checks which output drives the mixer clock. Without a real device the frames push the clock
 * forward by their own length, and a test may push it further by hand; with a device open, the
 * device's thread consumes the sound and manual pushes are ignored.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using audiotest::AudioEngineTest;

namespace {
class AudioDeviceTest : public AudioEngineTest {
 protected:
  // Closes the device before the base class cleans up, so its thread is no longer mixing then.
  // This also runs when a test is skipped.
  void TearDown() override {
    AudioDevice::Close();
    AudioEngineTest::TearDown();
  }
};
}  // namespace

TEST_F(AudioDeviceTest, TheNullOutputFollowsTheFramesRealTime) {
  EXPECT_FALSE(AudioDevice::isRealDevice());
  EXPECT_STREQ(AudioDevice::outputName(), "null");
  Frames(30, 0.01f);
  EXPECT_NEAR(Mixer().clockSeconds(), 0.3, 1e-6);
  AudioDevice::AdvanceNullOutput(0.2);
  EXPECT_NEAR(Mixer().clockSeconds(), 0.5, 1e-6);
}

TEST_F(AudioDeviceTest, ARealDeviceMixesOnItsOwnThread) {
  // SDL's dummy driver consumes sound in real time without hardware; never the machine's card.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!AudioDevice::Open(true)) GTEST_SKIP() << "no SDL sound driver here";
  EXPECT_TRUE(AudioDevice::isRealDevice());
  EXPECT_STREQ(AudioDevice::outputName(), "sdl");
  AudioDevice::AdvanceNullOutput(10.0);  // ignored: the device keeps the clock
  EXPECT_LT(Mixer().clockSeconds(), 5.0);

  GameObject* g = GameObject::Create("beeper");
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Tone("beep", 0.05);
  s->Play();
  // The tone lasts 0.05 s, but the device runs in real time, so the wait allows 5 s for a slow
  // machine and ends early once the sound stops.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (s->isPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(s->isPlaying());

  AudioDevice::Close();
  EXPECT_FALSE(AudioDevice::isRealDevice());
}
