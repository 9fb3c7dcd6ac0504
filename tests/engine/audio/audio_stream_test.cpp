// Streamed sound: a bounded ring written by a decoder and read by the mixer while it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer.h"

using namespace engine;

namespace {

// Interleaved stereo in which both samples of frame i hold from + i, so a value read back tells
// which frame it came from.
std::vector<float> Ramp(int frames, float from = 0) {
  std::vector<float> v(static_cast<size_t>(frames) * 2);
  for (size_t i = 0; i < v.size(); ++i) v[i] = from + static_cast<float>(i / 2);
  return v;
}

TEST(AudioStream, KeepsOrderAcrossTheRingsEndAndRefusesWhatDoesNotFit) {
  AudioStream stream(2, 48000, 8);
  auto first = Ramp(6);
  EXPECT_EQ(stream.Write(first.data(), 6), 6);
  EXPECT_EQ(stream.Write(first.data(), 6), 2) << "only the room left is taken";
  EXPECT_EQ(stream.FreeFrames(), 0);
  std::vector<float> out(16);
  EXPECT_EQ(stream.Read(out.data(), 5), 5);
  // Index 8 is the left sample of frame 4, the last of the five frames read.
  EXPECT_EQ(out[8], 4.0f);
  auto second = Ramp(5, 100);
  // Reading five of eight frames left 5, 0 and 1 queued and room for exactly five more.
  EXPECT_EQ(stream.Write(second.data(), 5), 5);  // wraps round the ring
  EXPECT_EQ(stream.Read(out.data(), 8), 8);
  const float expected[] = {5, 0, 1, 100, 101, 102, 103, 104};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[static_cast<size_t>(2 * i)], expected[i]) << i;
  EXPECT_EQ(stream.QueuedFrames(), 0);
  // Counts frames read since the start, over both reads: 5 + 8.
  EXPECT_EQ(stream.playedFrames(), 13);
  EXPECT_FALSE(stream.ended()) << "empty is not the end";
  stream.MarkEnded();
  EXPECT_TRUE(stream.ended());
}

TEST(AudioStream, DiscardDropsWhatIsQueuedAndStartsTheTimeAgain) {
  AudioStream stream(2, 48000, 16);
  auto old = Ramp(10);
  stream.Write(old.data(), 10);
  std::vector<float> out(32);
  stream.Read(out.data(), 3);
  stream.MarkEnded();
  // Seven of the ten frames are still queued here. Discard drops them and also clears the end mark
  // and the played count.
  stream.Discard();
  EXPECT_FALSE(stream.ended());
  auto fresh = Ramp(4, 500);
  stream.Write(fresh.data(), 4);
  EXPECT_EQ(stream.Read(out.data(), 16), 4);
  EXPECT_EQ(out[0], 500.0f);
  EXPECT_EQ(stream.playedFrames(), 4);
}

TEST(AudioStream, AWriterThreadAndAReaderLoseNothingThatFitted) {
  AudioStream stream(1, 48000, 256);
  // Below 2^24, so each frame number is held exactly as a float and can be compared with ==. The
  // chunk sizes 97 and 61 do not divide the 256-frame ring, so the wrap keeps falling at different
  // places.
  constexpr int TOTAL = 200000;
  std::thread writer([&] {
    std::vector<float> chunk(97);
    for (int sent = 0; sent < TOTAL;) {
      int n = std::min<int>(97, TOTAL - sent);
      for (int i = 0; i < n; ++i) chunk[static_cast<size_t>(i)] = static_cast<float>(sent + i);
      int done = 0;
      while (done < n) {
        // A full ring takes only part of the chunk. The rest is offered again from the first
        // refused frame, after giving the reader a chance to run.
        done += stream.Write(chunk.data() + done, n - done);
        if (done < n) std::this_thread::yield();
      }
      sent += n;
    }
    // Marked only after the last write. The reader's loop relies on ended() staying false until
    // the queue is empty too, or it would leave frames behind.
    stream.MarkEnded();
  });
  std::vector<float> out(61);
  int next = 0;
  bool inOrder = true;
  while (!stream.ended()) {
    int got = stream.Read(out.data(), 61);
    // After a mismatch the && no longer evaluates next++, so the final count falls short as well.
    for (int i = 0; i < got; ++i) inOrder = inOrder && out[static_cast<size_t>(i)] == static_cast<float>(next++);
  }
  writer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, TOTAL);
}

TEST(AudioStream, TheMixerPlaysItAsItArrivesAndEndsOnlyAtItsEnd) {
  AudioMixerEngine mixer(48000);
  auto stream = std::make_shared<AudioStream>(2, 48000, 4800);
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = 2;
  pcm->frequency = 48000;
  pcm->stream = stream;
  AudioVoiceId voice = mixer.Play(pcm, {}, "streamed");
  ASSERT_NE(voice, 0u);
  std::vector<float> out(2 * 256);

  mixer.Mix(out.data(), 256);
  EXPECT_TRUE(mixer.IsPlaying(voice)) << "nothing arrived yet: silence, still playing";
  EXPECT_EQ(out[0], 0.0f);

  std::vector<float> half(2 * 100, 0.5f);
  stream->Write(half.data(), 100);
  mixer.Mix(out.data(), 256);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.5f);
  EXPECT_EQ(out[2 * 100], 0.0f) << "an underrun is silence";
  EXPECT_TRUE(mixer.IsPlaying(voice));
  // Time advances only by frames that arrived: 100, although 512 have been mixed.
  EXPECT_NEAR(mixer.Time(voice), 100.0 / 48000, 1e-9);

  stream->Write(half.data(), 50);
  stream->MarkEnded();
  mixer.Mix(out.data(), 256);
  mixer.Collect();
  EXPECT_FALSE(mixer.IsActive(voice)) << "ended once the last queued frame was mixed";
}

}  // namespace
