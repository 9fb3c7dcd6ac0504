#pragma once
// Decoded sound: interleaved float samples in [-1, 1] at the source's own rate.
#include <cstdint>
#include <vector>

namespace engine {

struct AudioPcm {
  int channels = 0;   // 1 or 2
  int frequency = 0;  // frames per second
  std::vector<float> samples;  // frames * channels values

  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

}  // namespace engine
