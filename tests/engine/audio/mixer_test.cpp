/*
 * Tests the mixer by itself, with a null output moving time on instead of a sound device. The
 * usual path is to start a voice with Play, move on with Advance, which mixes through the output
 * and then collects, and look at the level with Frame or at the event log. Frame mixes too, so it
 * moves playing voices on by one output frame. Clips of one constant value make a mixed sample
 * equal to that value times the gain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/mixer.h"

using namespace engine;

namespace {

// A clip of constant value, so that mixed samples show the gains directly.
std::shared_ptr<const AudioPcm> Constant(double seconds, int frequency = 48000, int channels = 1, float value = 0.5f) {
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = channels;
  pcm->frequency = frequency;
  // Frames are rounded first and then multiplied by the channels, so the sample count is a whole
  // number of frames. Zero seconds gives an empty clip.
  pcm->samples.assign(static_cast<size_t>(std::llround(seconds * frequency)) * static_cast<size_t>(channels), value);
  return pcm;
}

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override { output.Start(mixer); }
  void Advance(double seconds) {
    output.Advance(seconds);
    // Runs after the mixing, so that voices which reached their end have been dealt with before a
    // test looks at them.
    mixer.Collect();
  }
  // One stereo frame mixed now.
  std::pair<float, float> Frame() {
    float out[2];
    mixer.Mix(out, 1);
    return {out[0], out[1]};
  }
  AudioVoiceId Play(std::shared_ptr<const AudioPcm> pcm, AudioVoiceSettings s = {}) {
    return mixer.Play(std::move(pcm), s, "clip");
  }
  // Declared before output and therefore destroyed after it, since output is started on this
  // mixer.
  AudioMixerEngine mixer;
  NullAudioOutput output;
};

}  // namespace

TEST_F(Mixer, PitchChangesHowLongAClipPlays) {
  struct Case {
    float pitch;
    int clipFrequency;
    double expectedEnd;
  };
  // A one-second clip; a source rate other than the output's is resampled, not sped up.
  const Case cases[] = {{1.0f, 48000, 1.0}, {2.0f, 48000, 0.5}, {0.5f, 48000, 2.0}, {1.0f, 24000, 1.0},
                        {2.0f, 22050, 0.5}, {1.5f, 44100, 1.0 / 1.5}};
  // With pitch 2 and a 22050 Hz clip, each output frame moves 2 * 22050 / 48000 = 0.91875 clip
  // frames, so 22050 clip frames last 24000 output frames, half a second.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.clipFrequency << " Hz");
    // Clears the voices, the clock and the event log, so that each case finds exactly its own two
    // events with times counted from zero.
    mixer.Reset();
    AudioVoiceSettings s;
    s.pitch = c.pitch;
    AudioVoiceId v = Play(Constant(1.0, c.clipFrequency), s);
    Advance(c.expectedEnd - 0.01);
    EXPECT_TRUE(mixer.IsPlaying(v));
    Advance(0.02);
    EXPECT_FALSE(mixer.IsPlaying(v));
    auto events = mixer.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, EAudioEvent::End);
    // Two output frames of tolerance, for an end that falls between frames.
    EXPECT_NEAR(events[1].time, c.expectedEnd, 1.0 / 48000 * 2);
  }
}

TEST_F(Mixer, AClipEndsExactlyWhenItsLastFrameIsMixed) {
  AudioVoiceSettings s;
  s.pitch = 2.0f;
  AudioVoiceId v = Play(Constant(1.0), s);
  for (int i = 0; i < 30; ++i) Advance(1.0f / 60.0f);  // half a second in frame-sized steps
  EXPECT_FALSE(mixer.IsPlaying(v));
  // Thirty steps of 800 frames use up all 48000 clip frames at pitch 2. The step is a float and
  // not exactly 1/60 s, yet no frame may be lost or gained over the thirty.
  EXPECT_EQ(mixer.clockFrames(), 24000);
}

TEST_F(Mixer, ALoopingVoiceKeepsPlayingAndItsTimeWraps) {
  AudioVoiceSettings s;
  s.loop = true;
  AudioVoiceId v = Play(Constant(1.0), s);
  Advance(3.25);
  EXPECT_TRUE(mixer.IsPlaying(v));
  // Three whole passes are taken off the 3.25 s played.
  EXPECT_NEAR(mixer.Time(v), 0.25, 1e-3);
  EXPECT_NEAR(Frame().first, 0.5f, 1e-6f);
  // Turning the loop off lets it run out at the end of the current pass.
  mixer.SetLoop(v, false);
  // The voice goes from 0.25 to 0.95 s, still inside the pass; the next 0.1 s takes it over the
  // end.
  Advance(0.7);
  EXPECT_TRUE(mixer.IsPlaying(v));
  Advance(0.1);
  EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST_F(Mixer, PauseKeepsThePositionAndSilencesTheVoice) {
  AudioVoiceId v = Play(Constant(1.0));
  Advance(0.4);
  mixer.Pause(v);
  EXPECT_FALSE(mixer.IsPlaying(v));
  EXPECT_TRUE(mixer.IsPaused(v));
  Advance(5.0);
  EXPECT_NEAR(mixer.Time(v), 0.4, 1e-4);
  EXPECT_FLOAT_EQ(Frame().first, 0.0f);
  mixer.UnPause(v);
  EXPECT_TRUE(mixer.IsPlaying(v));
  // Continues from 0.4 s to 0.99 s, just short of the end. Time spent paused would otherwise have
  // ended the clip long before.
  Advance(0.59);
  EXPECT_TRUE(mixer.IsPlaying(v));
  Advance(0.02);
  EXPECT_FALSE(mixer.IsActive(v));
}

TEST_F(Mixer, StopEndsAVoiceAndItsIdGoesStale) {
  AudioVoiceId v = Play(Constant(1.0));
  Advance(0.25);
  mixer.Stop(v);
  EXPECT_FALSE(mixer.IsActive(v));
  // The id of a stopped voice can still be asked for its time and gives zero.
  EXPECT_EQ(mixer.Time(v), 0.0);
  EXPECT_FLOAT_EQ(Frame().first, 0.0f);
  // The slot is reused; the old id does not reach the new voice.
  AudioVoiceId w = Play(Constant(1.0));
  EXPECT_NE(w, v);
  mixer.Stop(v);
  EXPECT_TRUE(mixer.IsPlaying(w));
}

TEST_F(Mixer, VolumeAndPanScaleTheOutput) {
  struct Case {
    int channels;
    float volume, pan, left, right;
  };
  // Pan lowers only the side it turns away from, by a factor of 1 - |pan|. For the stereo case
  // with volume 0.5 and pan -0.5, left is 0.5 * 0.5 = 0.25 and right is half of that, 0.125.
  const Case cases[] = {
      {1, 1.0f, 0.0f, 0.5f, 0.5f},  {1, 0.5f, 0.0f, 0.25f, 0.25f}, {1, 1.0f, -1.0f, 0.5f, 0.0f},
      {1, 1.0f, 0.5f, 0.25f, 0.5f}, {2, 1.0f, 1.0f, 0.0f, 0.5f},   {2, 0.5f, -0.5f, 0.25f, 0.125f},
      {1, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, volume " << c.volume << ", pan " << c.pan);
    // A voice left from the case before would be added to this one's output.
    mixer.Reset();
    AudioVoiceSettings s;
    s.volume = c.volume;
    s.pan = c.pan;
    Play(Constant(1.0, 48000, c.channels), s);
    auto [l, r] = Frame();
    EXPECT_NEAR(l, c.left, 1e-6f);
    EXPECT_NEAR(r, c.right, 1e-6f);
  }
}

TEST_F(Mixer, AVolumeChangeRampsOverOneBlockInsteadOfJumping) {
  AudioVoiceId v = Play(Constant(1.0));
  // Lets the voice sound at full level first, so there is an old gain to ramp from. A new voice
  // starts at its own gain with its first frame.
  Advance(0.01);
  mixer.SetVolume(v, 0.0f);
  std::vector<float> out(2 * 512);
  mixer.Mix(out.data(), 512);
  EXPECT_GT(out[2], 0.4f);            // just after the change: still near the old level
  // Frame 128 at half the old level fits a ramp of 256 frames: 0.5 * (1 - 128 / 256) = 0.25. Frame
  // 300 lies beyond it.
  EXPECT_NEAR(out[2 * 128], 0.25f, 0.01f);  // halfway through the ramp
  EXPECT_FLOAT_EQ(out[2 * 300], 0.0f);
}

TEST_F(Mixer, SumsVoicesAndClampsTheResult) {
  Play(Constant(1.0, 48000, 1, 0.25f));
  Play(Constant(1.0, 48000, 1, 0.5f));
  EXPECT_NEAR(Frame().first, 0.75f, 1e-6f);
  Play(Constant(1.0, 48000, 1, 0.5f));
  EXPECT_FLOAT_EQ(Frame().first, 1.0f);
  // The peak is taken before clamping: 0.25 + 0.5 + 0.5 = 1.25, while the output stops at 1.0.
  EXPECT_NEAR(mixer.TakePeak(), 1.25f, 1e-6f);
}

TEST_F(Mixer, GroupVolumesMultiplyDownTheTree) {
  AudioGroupId music = mixer.CreateGroup("Music", AudioMixerEngine::MASTER, 0.5f);
  AudioGroupId quiet = mixer.CreateGroup("Quiet", music, 0.5f);
  mixer.SetGroupVolume(AudioMixerEngine::MASTER, 0.8f);
  // The group's own volume times those of its ancestors: 0.5 * 0.5 * 0.8.
  EXPECT_FLOAT_EQ(mixer.EffectiveVolume(quiet), 0.2f);
  AudioVoiceSettings s;
  s.group = quiet;
  Play(Constant(1.0, 48000, 1, 1.0f), s);
  EXPECT_NEAR(Frame().first, 0.2f, 1e-6f);
  // A destroyed group hands its voices and children to its parent.
  mixer.DestroyGroup(music);
  EXPECT_EQ(mixer.GroupParent(quiet), AudioMixerEngine::MASTER);
  // With the middle group gone its factor drops out, leaving 0.5 * 0.8.
  EXPECT_FLOAT_EQ(mixer.EffectiveVolume(quiet), 0.4f);
}

TEST_F(Mixer, AGroupFadeIsLinearOverMixedTime) {
  AudioGroupId g = mixer.CreateGroup("Music");
  mixer.SetGroupVolume(g, 0.0f, 2.0);
  // The fade moves only as sound is mixed, so the current volume has not changed yet, while the
  // target already reads zero.
  EXPECT_FLOAT_EQ(mixer.GroupVolume(g), 1.0f);
  EXPECT_FLOAT_EQ(mixer.GroupTargetVolume(g), 0.0f);
  Advance(0.5);
  // A quarter of the two-second fade has been mixed, so a quarter of the way from 1 to 0 is done.
  EXPECT_NEAR(mixer.GroupVolume(g), 0.75f, 1e-4f);
  Advance(0.5);
  EXPECT_NEAR(mixer.GroupVolume(g), 0.5f, 1e-4f);
  // A new fade starts from where the old one got to.
  mixer.SetGroupVolume(g, 1.0f, 1.0);
  // Half of the one-second fade from 0.5 to 1.0 gives 0.75. Mixing far past its end then leaves
  // the volume at the target.
  Advance(0.5);
  EXPECT_NEAR(mixer.GroupVolume(g), 0.75f, 1e-4f);
  Advance(10.0);
  EXPECT_FLOAT_EQ(mixer.GroupVolume(g), 1.0f);
}

TEST_F(Mixer, RecordsWhatPlayedAndWhen) {
  AudioVoiceId a = mixer.Play(Constant(0.5), {}, "splash", "water");
  Advance(0.25);
  AudioVoiceId b = mixer.Play(Constant(1.0), {}, "music", "radio");
  // Runs the clock from 0.25 to 0.75 s, past the end of the splash. Its End event must carry the
  // time the voice ran out, 0.5, and not the time at which Advance returned.
  Advance(0.5);
  mixer.Pause(b);
  Advance(0.25);
  mixer.UnPause(b);
  mixer.Stop(b);
  auto e = mixer.events();
  ASSERT_EQ(e.size(), 6u);
  struct Expected {
    EAudioEvent type;
    double time;
    AudioVoiceId voice;
    const char* clip;
  };
  const Expected expected[] = {{EAudioEvent::Play, 0.0, a, "splash"},     {EAudioEvent::Play, 0.25, b, "music"},
                               {EAudioEvent::End, 0.5, a, "splash"},      {EAudioEvent::Pause, 0.75, b, "music"},
                               {EAudioEvent::UnPause, 1.0, b, "music"},   {EAudioEvent::Stop, 1.0, b, "music"}};
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].type, expected[i].type);
    EXPECT_NEAR(e[i].time, expected[i].time, 1e-6);
    EXPECT_EQ(e[i].voice, expected[i].voice);
    EXPECT_EQ(e[i].clip, expected[i].clip);
  }
  EXPECT_EQ(e[0].label, "water");
}

TEST_F(Mixer, RefusesToPlayWhenEveryVoiceIsBusy) {
  auto pcm = Constant(1.0);
  for (int i = 0; i < AudioMixerEngine::MAX_VOICES; ++i) ASSERT_NE(Play(pcm), 0u);
  // With all voices taken, Play returns 0 and leaves the others alone: the active count stays at
  // the maximum.
  EXPECT_EQ(Play(pcm), 0u);
  EXPECT_EQ(mixer.ActiveVoiceCount(), AudioMixerEngine::MAX_VOICES);
}

TEST_F(Mixer, NullOutputCarriesFractionsOfAFrame) {
  // 1/7 s is not a whole number of frames at 48 kHz.
  for (int i = 0; i < 7; ++i) output.Advance(1.0 / 7.0);
  // Each step is 6857.14 frames. Dropping the fraction each time would give 7 * 6857 = 47999.
  EXPECT_EQ(mixer.clockFrames(), 48000);
  EXPECT_DOUBLE_EQ(mixer.clockSeconds(), 1.0);
}

TEST_F(Mixer, AnEmptyClipEndsAtOnce) {
  AudioVoiceId v = Play(Constant(0.0));
  // The 48 frames mixed here find nothing to read, and the voice must not stay active.
  Advance(0.001);
  EXPECT_FALSE(mixer.IsActive(v));
}

TEST_F(Mixer, SettingsThatAreNotFiniteNumbersAreIgnored) {
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float value;
    // Null marks the case whose value goes into the settings given to Play; the others change a
    // voice that is already running.
    void (*change)(AudioMixerEngine&, AudioVoiceId, float);
  };
  const Case cases[] = {
      {"pitch at play", nan, nullptr},
      {"pitch", nan, [](AudioMixerEngine& m, AudioVoiceId v, float x) { m.SetPitch(v, x); }},
      {"pan", nan, [](AudioMixerEngine& m, AudioVoiceId v, float x) { m.SetPan(v, x); }},
      {"time", nan, [](AudioMixerEngine& m, AudioVoiceId v, float x) { m.SetTime(v, x); }},
      {"volume", inf, [](AudioMixerEngine& m, AudioVoiceId v, float x) { m.SetVolume(v, x); }},
      {"settings", nan,
       [](AudioMixerEngine& m, AudioVoiceId v, float x) {
         AudioVoiceSettings s;
         s.pitch = s.pan = s.volume = x;
         m.Apply(v, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mixer.Reset();
    AudioVoiceSettings s;
    if (!c.change) s.pitch = c.value;
    AudioVoiceId v = Play(Constant(0.1), s);
    if (c.change) c.change(mixer, v, c.value);
    std::vector<float> out(2 * 256);
    mixer.Mix(out.data(), 256);
    // The plain level of 0.5 shows that the bad value left volume and pan alone. A NaN in the
    // output fails this check too, since no comparison with it holds.
    for (float x : out) ASSERT_NEAR(x, 0.5f, 1e-6f);
    // The position has moved by exactly the 256 frames mixed, so pitch is still 1 and the seek to
    // NaN did nothing.
    EXPECT_NEAR(mixer.Time(v), 256.0 / 48000, 1e-9);
  }
  mixer.Reset();
  Play(Constant(0.1));
  mixer.SetGroupVolume(AudioMixerEngine::MASTER, inf);
  EXPECT_FLOAT_EQ(Frame().first, 0.5f);
}

// A 16-bit file's samples are held as integers; they must mix exactly as the same values held
// as floats, through resampling, looping, backwards play and panning, mono and stereo.
TEST(MixerSixteenBit, MixesExactlyAsTheSameSamplesHeldAsFloats) {
  struct Case {
    int channels;
    float pitch, pan;
    bool loop;
  };
  // Pitches other than 1 and a 44100 Hz clip make the mixer read between samples, and the looping
  // cases also read across the seam.
  const Case cases[] = {{1, 1.0f, 0.0f, false}, {1, 0.7f, -0.4f, true}, {2, 1.3f, 0.5f, true},
                        {2, -0.9f, 0.0f, false}, {1, 2.5f, 1.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, pitch " << c.pitch);
    auto ints = std::make_shared<AudioPcm>();
    auto floats = std::make_shared<AudioPcm>();
    for (AudioPcm* p : {ints.get(), floats.get()}) {
      p->channels = c.channels;
      p->frequency = 44100;
    }
    for (int i = 0; i < 3000 * c.channels; ++i) {
      // A wobbling wave over the whole range, ends included.
      auto s = static_cast<int16_t>(std::clamp(std::lround(std::sin(i * 0.05) * 40000.0), -32768L, 32767L));
      ints->samples16.push_back(s);
      // Dividing by a power of two is exact in a float, so both clips hold the same values and the
      // outputs can be compared for equality.
      floats->samples.push_back(s / 32768.0f);
    }
    ASSERT_EQ(ints->frames(), floats->frames());
    std::vector<float> mixed[2];
    int k = 0;
    for (const auto& pcm : {std::shared_ptr<const AudioPcm>(ints), std::shared_ptr<const AudioPcm>(floats)}) {
      // A new mixer for each clip, so both runs begin from the same state.
      AudioMixerEngine mixer;
      AudioVoiceSettings s;
      s.pitch = c.pitch;
      s.pan = c.pan;
      s.loop = c.loop;
      // A voice playing backwards from zero would have nothing ahead of it. Starting at 0.05 s
      // gives it 2205 of the 3000 frames.
      if (c.pitch < 0) s.startTime = 0.05;
      ASSERT_NE(mixer.Play(pcm, s, "clip"), 0u);
      // Long enough for the looping cases to wrap: even at pitch 0.7, 9000 output frames cover
      // about 5788 clip frames, nearly two passes.
      mixed[k].resize(2 * 9000);
      mixer.Mix(mixed[k].data(), 9000);
      ++k;
    }
    EXPECT_EQ(mixed[0], mixed[1]);
    float loudest = 0;
    for (float v : mixed[0]) loudest = std::max(loudest, std::abs(v));
    EXPECT_GT(loudest, 0.5f);  // something was mixed
  }
}
