#pragma once
// A float range with editor limits; drawing from it gives a uniform value in [min, max].
#include "engine/core/random.h"

namespace vardeno::tools {

struct MinMaxSlider {
  float limitMin = -3;
  float limitMax = 3;
  float min = 1;
  float max = 1;
  bool reverseSlider = false;

  float Draw() const { return engine::Random::Range(min, max); }
};

}  // namespace vardeno::tools
