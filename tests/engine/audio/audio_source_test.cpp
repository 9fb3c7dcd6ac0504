/*
 * Drives AudioSource components frame by frame and checks what reaches the shared mixer: when a
 * voice starts and ends, where it stands in the clip and how loud it is. MakeSource builds each
 * source under test, and Frames moves the engine on, 60 frames to a second of sound. Results are
 * read from the source (isPlaying, time) and from the mixer singleton (events, peak, voice count,
 * raw mix). The mixer is shared between tests, so the fixture resets it before each one and event
 * counts start from zero.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using audiotest::AudioEngineTest;

namespace {

class AudioSourceTest : public AudioEngineTest {
 protected:
  // A source whose clip is set before it first becomes active.
  AudioSource* MakeSource(AudioClip* clip, bool playOnAwake, const char* name = "speaker") {
    GameObject* g = GameObject::Create(name);
    // Kept inactive while the fields are filled in, so that activation sees both the clip and
    // playOnAwake. On an active object the component could wake before either was set.
    g->SetActive(false);
    auto* s = g->AddComponent<AudioSource>();
    s->clip = clip;
    s->playOnAwake = playOnAwake;
    g->SetActive(true);
    return s;
  }
};

}  // namespace

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceBecomesActive) {
  AudioClip* clip = Tone("hum", 1.0);
  AudioSource* quiet = MakeSource(clip, false, "quiet");
  AudioSource* loud = MakeSource(clip, true, "loud");
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_TRUE(loud->isPlaying());
  auto events = Mixer().events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].label, "loud");
  EXPECT_EQ(events[0].clip, "hum");
}

TEST_F(AudioSourceTest, PitchTwoHalvesTheClipsDurationInFrames) {
  AudioSource* s = MakeSource(Tone("one second", 1.0), false);
  s->pitch = 2.0f;
  s->Play();
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
  // At pitch 2 each frame covers 2/60 s of the clip: 29 frames reach about 0.967 s, and the 30th
  // reaches the clip's full second.
  EXPECT_NEAR(s->time(), 29.0 / 60.0 * 2.0, 1e-3);
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(EventTypes(), (std::vector<EAudioEvent>{EAudioEvent::Play, EAudioEvent::End}));
  // Event times count seconds of mixed output, not the position in the clip, hence 0.5 and not
  // 1.0.
  EXPECT_NEAR(Mixer().events()[1].time, 0.5, 1e-4);
}

TEST_F(AudioSourceTest, TheTimeScaleDoesNotChangeHowLongASoundPlays) {
  AudioSource* s = MakeSource(Tone("one second", 1.0), false);
  Time::SetTimeScale(0.25f);
  s->Play();
  // If the sound followed scaled time, 60 frames would cover only a quarter of the clip. It still
  // ends on the 60th.
  Frames(59);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingSourcePlaysUntilStopped) {
  AudioSource* s = MakeSource(Tone("loop", 0.5), false);
  s->loop = true;
  s->Play();
  // 240 frames are four seconds, eight passes of the half-second clip. The passes leave no End
  // events: only Play and Stop are recorded.
  Frames(240);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_EQ(EventTypes(), (std::vector<EAudioEvent>{EAudioEvent::Play, EAudioEvent::Stop}));
}

TEST_F(AudioSourceTest, PauseAndUnPauseKeepThePosition) {
  AudioSource* s = MakeSource(Tone("clip", 2.0), false);
  s->Play();
  Frames(30);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  Frames(120);
  // The 30 frames before the pause give 0.5 s; the 120 paused frames add nothing.
  EXPECT_NEAR(s->time(), 0.5, 1e-3);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Frames(60);
  EXPECT_NEAR(s->time(), 1.5, 1e-3);
  // Play restarts from the beginning.
  s->Play();
  EXPECT_NEAR(s->time(), 0.0, 1e-6);
}

TEST_F(AudioSourceTest, ATimeSetWhileStoppedIsWherePlayBegins) {
  AudioSource* s = MakeSource(Tone("clip", 2.0), false);
  s->SetTime(1.5f);
  s->Play();
  // Starting at 1.5 s leaves half a second, which is 30 frames: 29 are still inside the clip and
  // 31 are past its end.
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
  Frames(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, FieldChangesReachThePlayingVoice) {
  AudioSource* s = MakeSource(Tone("clip", 10.0, 1.0f), false);
  s->Play();
  Frames(1);
  EXPECT_NEAR(Mixer().TakePeak(), 1.0f, 1e-6f);
  s->volume = 0.5f;
  Frames(2);  // the first frame ramps down from full volume
  // Throws away the peak gathered during the ramp, so that the next reading covers only the
  // settled frame after it.
  Mixer().TakePeak();
  Frames(1);
  EXPECT_NEAR(Mixer().TakePeak(), 0.5f, 1e-6f);
  s->mute = true;
  Frames(2);
  Mixer().TakePeak();
  Frames(1);
  EXPECT_FLOAT_EQ(Mixer().TakePeak(), 0.0f);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOneShotPlaysBesideTheClipAndStopsWithTheSource) {
  AudioSource* s = MakeSource(Tone("music", 5.0), false);
  AudioClip* blip = Tone("blip", 0.1);
  s->Play();
  s->PlayOneShot(blip, 0.5f);
  s->PlayOneShot(blip, 0.5f);
  // One voice for the clip and one for each one-shot. The 12 frames that follow last 0.2 s, longer
  // than the 0.1 s blips, so only the music is left.
  EXPECT_EQ(Mixer().ActiveVoiceCount(), 3);
  Frames(12);
  EXPECT_EQ(Mixer().ActiveVoiceCount(), 1);
  s->PlayOneShot(blip);
  s->Stop();
  EXPECT_EQ(Mixer().ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, ADisabledSourceWarnsAndPlaysNothing) {
  AudioSource* s = MakeSource(Tone("clip", 1.0), false);
  s->SetEnabled(false);
  LogCapture log;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
}

TEST_F(AudioSourceTest, StopsWhenDeactivatedOrDestroyed) {
  AudioClip* clip = Tone("clip", 10.0);
  AudioSource* a = MakeSource(clip, true, "a");
  AudioSource* b = MakeSource(clip, true, "b");
  Frames(1);
  a->gameObject().SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  Destroy(&b->gameObject());
  EXPECT_EQ(Mixer().ActiveVoiceCount(), 1);  // destruction waits for the end of the frame's updates
  Frames(1);
  EXPECT_EQ(Mixer().ActiveVoiceCount(), 0);
  auto events = Mixer().events();
  // The first two events are the Plays from activation; the two Stops follow in the order the
  // sources were silenced.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].type, EAudioEvent::Stop);
  EXPECT_EQ(events[2].label, "a");
  EXPECT_EQ(events[3].type, EAudioEvent::Stop);
  EXPECT_EQ(events[3].label, "b");
}

TEST_F(AudioSourceTest, ACopyHasTheSettingsButPlaysOnlyIfItPlaysOnAwake) {
  AudioSource* s = MakeSource(Tone("clip", 10.0), false);
  s->volume = 0.3f;
  s->pitch = 1.5f;
  s->loop = true;
  s->Play();
  GameObject* copy = Instantiate(s->gameObject());
  auto* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->volume, 0.3f);
  EXPECT_FLOAT_EQ(c->pitch, 1.5f);
  EXPECT_TRUE(c->loop);
  EXPECT_EQ(c->clip.Get(), s->clip.Get());
  EXPECT_FALSE(c->isPlaying());
  // Zero means that the copy holds no voice. Had it taken over the original's id, both components
  // would control one sound.
  EXPECT_EQ(c->voice(), 0u);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, ResetStopsEverySound) {
  MakeSource(Tone("clip", 10.0), true);
  Frames(3);
  Engine::Instance().Reset();
  EXPECT_EQ(Mixer().ActiveVoiceCount(), 0);
  EXPECT_TRUE(Mixer().events().empty());
  EXPECT_EQ(Mixer().clockFrames(), 0);
}

TEST_F(AudioSourceTest, SpatialSourcesFallOffWithDistanceAndPanTowardTheirSide) {
  GameObject* ears = GameObject::Create("ears");
  ears->AddComponent<AudioListener>();
  AudioSource* s = MakeSource(Tone("clip", 10.0, 1.0f), false);
  s->spatialBlend = 1.0f;
  s->minDistance = 1.0f;
  s->transform().SetPosition({4, 0, 0});  // four units to the listener's right
  s->Play();
  std::vector<float> out(2 * 64);
  Mixer().Mix(out.data(), 64);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);
  // The gain is minDistance over distance, 1 / 4, and all of it goes to the right channel.
  EXPECT_NEAR(out[1], 0.25f, 1e-6f);
  // Without a listener a 3D source plays as plain stereo.
  DestroyImmediate(ears);
  // Gains ramp to a new value, so the mix is read only after two frames have passed.
  Frames(2);
  Mixer().Mix(out.data(), 64);
  EXPECT_NEAR(out[0], 1.0f, 1e-6f);
  EXPECT_NEAR(out[1], 1.0f, 1e-6f);
}

TEST_F(AudioSourceTest, AClipDestroyedWhilePlayingPlaysOnSafely) {
  AudioClip* clip = Tone("doomed", 1.0);
  AudioSource* s = MakeSource(clip, false);
  s->Play();
  // The mixer takes samples by shared pointer, so the voice can outlive the clip object. Its full
  // second still plays: it sounds at frame 30 and is over by frame 61.
  AudioClip::Destroy(clip);
  EXPECT_FALSE(s->clip);
  Frames(30);
  EXPECT_TRUE(s->isPlaying());
  Frames(31);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // no clip any more: nothing plays
  EXPECT_FALSE(s->isPlaying());
}
