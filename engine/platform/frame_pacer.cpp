/*
 * Advances a stored deadline by whole beats, restarting from now when unset or too far behind.
 */
#include "engine/platform/frame_pacer.h"

namespace engine {

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, Clock::duration period, int beats) {
  if (_last == Clock::time_point{} || now - _last > period * MAX_BEATS_MADE_UP) _last = now;
  _last += period * beats;
  return _last;
}

}  // namespace engine
