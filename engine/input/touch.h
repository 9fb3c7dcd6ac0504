#pragma once
// One finger on the screen, as seen during one frame.
#include "engine/core/math.h"

namespace engine {

enum class ETouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  // Small and reused: the first finger down is 0, the next free number goes to the next one.
  int fingerId = 0;
  ETouchPhase phase = ETouchPhase::Began;
  // Screen pixels, bottom-left origin, y up.
  Vector2 position{0, 0};
  // Movement since the previous frame; zero on the first frame.
  Vector2 deltaPosition{0, 0};
  // Number of quick taps in a row at about this place (1 for a lone tap).
  int tapCount = 1;
};

}  // namespace engine
