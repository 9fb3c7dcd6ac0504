/*
 * Drives a pacer with made-up times instead of a running clock, so the expected starts are exact.
 * Starts plays the frame loop, feeding each frame's start into the next call; the second test
 * calls the pacer directly.
 */
#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

constexpr milliseconds BEAT{16};

// Frames whose work takes the given times, from t = 0: when each one is due to start.
std::vector<milliseconds> Starts(const std::vector<milliseconds>& work, FramePacer& pacer) {
  std::vector<milliseconds> starts;
  Clock::time_point t = Clock::time_point{} + std::chrono::hours(1);
  const Clock::time_point zero = t;
  for (milliseconds w : work) {
    Clock::time_point due = pacer.Next(t + w, BEAT);
    t = std::max(due, t + w);  // a frame due already starts when the last one ends
    starts.push_back(std::chrono::duration_cast<milliseconds>(t - zero));
  }
  return starts;
}

TEST(FramePacerTest, FramesKeepTheBeatWhateverTheirWorkTook) {
  struct Case {
    const char* what;
    std::vector<milliseconds> work, starts;
  };
  // In the second case the 30 ms frame ends at 51, past its due time of 37, yet the next is due at
  // 37 + 16 = 53. In the third, work ends at 121, 84 ms late, and the beat restarts: 121 + 16 =
  // 137.
  const Case cases[] = {
      {"work shorter than a beat", {milliseconds(5), milliseconds(10), milliseconds(2)},
       {milliseconds(21), milliseconds(37), milliseconds(53)}},
      {"a slow frame is made up for by the next",
       {milliseconds(5), milliseconds(30), milliseconds(2), milliseconds(2)},
       {milliseconds(21), milliseconds(51), milliseconds(53), milliseconds(69)}},
      {"a frame later than a few beats starts the beat again",
       {milliseconds(5), milliseconds(100), milliseconds(2)}, {milliseconds(21), milliseconds(137), milliseconds(153)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer;
    EXPECT_EQ(Starts(c.work, pacer), c.starts);
  }
}

TEST(FramePacerTest, BeatsCanBeSkippedAndTheBeatRestarted) {
  FramePacer pacer;
  const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
  EXPECT_EQ(pacer.Next(t0, BEAT), t0 + BEAT);
  EXPECT_EQ(pacer.Next(t0 + milliseconds(3), BEAT, 4), t0 + 5 * BEAT) << "every fourth beat";
  // The next beat counts from the time given here, not from the later call: 40 + 16 = 56.
  pacer.Restart(t0 + milliseconds(40));
  EXPECT_EQ(pacer.Next(t0 + milliseconds(42), BEAT), t0 + milliseconds(40) + BEAT);
}

}  // namespace
