// The video player on the project's sample clip (drawn and encoded by brookmere-ads-sample).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/optional_module.h"
#include "engine/render/texture.h"
#include "engine/video/video_player.h"
#include "tests/support/engine_test.h"

namespace {

using engine::VideoPlayer;

// The tests rely on this clip's shape: about 3 seconds long, 320 by 180 pixels, with stereo sound.
const std::string SAMPLE = std::string(BM_ADS_SAMPLE_DIR) + "/videos/promo0.mp4";

class VideoPlayerTest : public testsupport::EngineTest {
 protected:
  // Only sets the url: nothing is opened until the test calls Prepare or Play.
  VideoPlayer* NewPlayer(const std::string& url) {
    auto* player = engine::GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->url = url;
    return player;
  }
  // Polls up to 500 times, 2 ms apart, so a clip that never gets ready fails the test after about
  // a second. Nothing calls Advance meanwhile, so preparation has to finish without frames being
  // driven.
  static bool WaitPrepared(VideoPlayer* player) {
    for (int i = 0; i < 500 && !player->isPrepared(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return player->isPrepared();
  }
};

TEST_F(VideoPlayerTest, PreparesPlaysIntoItsTextureWithSoundAndReportsTime) {
  auto* player = NewPlayer(SAMPLE);
  player->Prepare();
  // Checked before the wait, so a refused clip shows its reason and not just a timeout.
  ASSERT_TRUE(player->error().empty()) << player->error();
  ASSERT_TRUE(WaitPrepared(player));
  EXPECT_NEAR(player->length(), 3.0, 0.15);
  ASSERT_TRUE(player->texture());
  EXPECT_EQ(player->texture()->width(), 320);
  EXPECT_EQ(player->texture()->height(), 180);
  auto texture = player->texture();

  player->Play();
  EXPECT_TRUE(player->isPlaying());
  // 25 steps of 1/25 s make exactly one second of clip time, though the sleeps add up to only
  // about 75 ms. The clock follows the argument of Advance; the sleeps just give decoding some
  // real time.
  for (int i = 0; i < 25; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    player->Advance(1.0 / 25.0);
  }
  EXPECT_NEAR(player->time(), 1.0, 1e-6);
  // Up to five of the 25 steps may pass without a new picture.
  EXPECT_GE(player->framesShown(), 20);
  EXPECT_EQ(player->texture(), texture);  // one texture for the whole clip
  // Sky at the top, sea at the bottom (rows count from the bottom).
  auto top = texture->GetPixel32(5, 175);
  // Of rows 0 to 179, row 175 is the fifth from the top and row 5 the sixth from the bottom.
  auto bottom = texture->GetPixel32(5, 5);
  EXPECT_GT(top.b, top.r);
  EXPECT_GT(bottom.b, 150);
  EXPECT_LT(bottom.r, 100);

  // The test set only the url, so the player has to supply this audio source itself.
  ASSERT_TRUE(player->targetAudioSource);
  engine::AudioClip* clip = player->targetAudioSource->clip.Get();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_NEAR(clip->length(), 3.0f, 0.15f);

  player->Pause();
  double paused = player->time();
  player->Advance(0.5);
  // Compared exactly: a paused player must ignore the half second altogether.
  EXPECT_EQ(player->time(), paused);
  EXPECT_TRUE(player->isPaused());
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
}

TEST_F(VideoPlayerTest, TheSoundIsDecodedWhilePlayingIntoABoundedStreamTheMixerReads) {
  auto* player = NewPlayer(SAMPLE);
  // There is no Prepare here, so Play has to start the preparation itself.
  player->Play();
  ASSERT_TRUE(WaitPrepared(player));
  ASSERT_TRUE(player->targetAudioSource);
  engine::AudioClip* clip = player->targetAudioSource->clip.Get();
  ASSERT_TRUE(clip && clip->pcm());
  // This shared pointer keeps the stream alive for the checks below, whatever the player does with
  // its clip.
  std::shared_ptr<engine::AudioStream> stream = clip->pcm()->stream;
  ASSERT_TRUE(stream) << "the sound streams; it is not decoded whole at preparation";
  EXPECT_TRUE(clip->pcm()->samples.empty());
  EXPECT_LE(stream->capacityFrames(), stream->frequency() * 2) << "at most two seconds are held";

  // Play goes on (within the clip's first second) while the mixer pulls 10 ms at a time, as the
  // sound device does, until a quarter of a second of sound has come through the stream.
  engine::AudioMixerEngine& mixer = engine::AudioMixerEngine::Instance();
  // Frames in 10 ms, for example 480 at 48000 Hz; the buffer holds two floats for each frame.
  const int block = mixer.outputFrequency() / 100;
  std::vector<float> out(static_cast<size_t>(block) * 2);
  float peak = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The deadline ends the loop if no sound arrives, so the checks below fail and the test does not
  // hang.
  while (stream->playedFrames() <= mixer.outputFrequency() / 4 && std::chrono::steady_clock::now() < until) {
    if (player->time() < 1.0) player->Advance(0.01);
    mixer.Mix(out.data(), block);
    for (float v : out) peak = std::max(peak, std::fabs(v));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(peak, 0.01f) << "the clip's tune reaches the mix";
  EXPECT_GT(stream->playedFrames(), mixer.outputFrequency() / 4);
  // The source's time follows the frames taken from the stream: 12480 frames at 48000 Hz would be
  // 0.26 s.
  EXPECT_NEAR(player->targetAudioSource->time(), static_cast<double>(stream->playedFrames()) / stream->frequency(), 1e-3);

  // Back to the start: what was queued is dropped and the sound's time starts again.
  player->Rewind();
  // More than a quarter of a second, some 25 blocks, had been played before the rewind, so a count
  // of one block or less can only come from the restarted sound.
  for (int i = 0; i < 200 && stream->playedFrames() > block; ++i) {
    mixer.Mix(out.data(), block);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LE(stream->playedFrames(), block * 2);
  player->Stop();
  EXPECT_FALSE(player->targetAudioSource->isPlaying());
}

TEST_F(VideoPlayerTest, PlaysToTheEndThenStopsAndRewindsToTheStart) {
  auto* player = NewPlayer(SAMPLE);
  player->Play();
  ASSERT_TRUE(WaitPrepared(player));
  // Three seconds at 1/25 s a step take about 75 steps; the limit of 400 leaves room for slow
  // decoding.
  for (int i = 0; i < 400 && player->isPlaying(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    player->Advance(1.0 / 25.0);
  }
  EXPECT_FALSE(player->isPlaying());
  EXPECT_GE(player->framesShown(), 70);
  player->Rewind();
  player->Play();
  ASSERT_TRUE(WaitPrepared(player));
  // A step of zero updates the player without moving its clock, so the time must be exactly zero.
  player->Advance(0.0);
  EXPECT_EQ(player->time(), 0.0);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, FilesThatAreNotVideosFailWithAReason) {
  auto text = engine::Storage::PersistentDataPath() / "not-a-video.mp4";
  engine::Storage::WriteTextAtomic(text, "this is not a video");
  // A playlist pointing elsewhere: the player reads local files only.
  auto playlist = engine::Storage::PersistentDataPath() / "playlist.mp4";
  // The playlist names the real clip, so a reader that followed it would succeed and fail this
  // test.
  engine::Storage::WriteTextAtomic(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + SAMPLE + "\n#EXT-X-ENDLIST\n");
  for (const std::string& url : {std::string("/no/such/file.mp4"), text.string(), playlist.string(), std::string()}) {
    engine::LogCapture log;
    auto* player = NewPlayer(url);
    player->Prepare();
    // There is no wait before this check: the refusal has to be known when Prepare returns.
    EXPECT_FALSE(player->error().empty()) << url;
    EXPECT_FALSE(player->isPrepared());
    player->Play();
    EXPECT_FALSE(player->isPlaying());
  }
}

}  // namespace

namespace {

// Whether a library whose file name contains `name` is mapped into this process.
bool Mapped(const std::string& name) {
  // Linux lists the files mapped into the process here. If the list cannot be opened, the loop
  // does not run and the answer is false.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(VideoPlayerTest, FFmpegIsLoadedByTheFirstVideoNotAtLaunch) {
  // Needs a process in which the library is not mapped yet, since mappings belong to the whole
  // process and not to one test.
  EXPECT_FALSE(Mapped("libavcodec"));
  EXPECT_FALSE(Mapped("libcurl"));
  auto* player = NewPlayer(SAMPLE);
  player->Prepare();
  ASSERT_TRUE(player->error().empty()) << player->error();
  EXPECT_TRUE(engine::OptionalModule::Loaded("ffmpeg_video"));
  EXPECT_TRUE(Mapped("libavcodec"));
}

TEST(OptionalModuleTest, AMissingModuleOrSymbolGivesNoneWithTheReason) {
  std::string error;
  EXPECT_EQ(engine::OptionalModule::Symbol("no_such_module", "Anything", &error), nullptr);
  EXPECT_NE(error.find("libbrookmere_no_such_module.so"), std::string::npos) << error;
  // Cleared so that the text found next can only come from the second call.
  error.clear();
  EXPECT_EQ(engine::OptionalModule::Symbol("ffmpeg_video", "NoSuchEntryPoint", &error), nullptr);
  EXPECT_NE(error.find("NoSuchEntryPoint"), std::string::npos) << error;
  // The same module with a real entry point: the null above was due to the symbol's name, not to a
  // module that does not load.
  EXPECT_NE(engine::OptionalModule::Symbol("ffmpeg_video", "BrookmereNewVideoDecoder", &error), nullptr) << error;
}
