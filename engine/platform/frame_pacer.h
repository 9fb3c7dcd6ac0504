#pragma once
// When each frame is due: on a steady beat, each deadline one beat after the last, rather
// than a fixed sleep after each frame's work, so that the time the work took is not lost on
// every frame and a game capped at 60 frames a second runs at 60.
//
//   FramePacer pacer;
//   auto due = pacer.Next(Clock::now(), period);   // after a frame's work
//   std::this_thread::sleep_until(due);
//
// A frame late by a few beats is made up for by the next ones, which are due at once; a later
// one (a scene loading) is not: the beat starts again from it.
#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int MAX_BEATS_MADE_UP = 3;

  // The deadline of the next frame, `beats` beats after the last deadline, for a frame whose
  // work ended at `now`. The first one is a beat after `now`.
  Clock::time_point Next(Clock::time_point now, Clock::duration period, int beats = 1);
  // The beat starts again at `now` (the display has just shown a frame, an event was
  // answered at once): the next deadline is a beat after it.
  void Restart(Clock::time_point now) { _last = now; }

 private:
  Clock::time_point _last{};
};

}  // namespace engine
