#pragma once
// Sound: interleaved samples in [-1, 1] at the source's own rate, held whole (as floats, or as
// the 16-bit integers of a 16-bit file, which take half the memory); or a stream that a decoder
// fills while it plays; or Ogg Vorbis bytes that each voice decodes as it plays them (long
// music). In the last two, both sample arrays stay empty.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioStream;

struct AudioPcm {
  int channels = 0;   // 1 or 2
  int frequency = 0;  // frames per second
  std::vector<float> samples;  // frames * channels values
  // Or, instead of samples: frames * channels values s standing for s / 32768.
  std::vector<int16_t> samples16;
  // Streamed sound: where the samples come from, and how many frames it is expected to last
  // (0 when unknown).
  std::shared_ptr<AudioStream> stream;
  int64_t streamFrames = 0;
  // Compressed sound and its length in frames.
  std::shared_ptr<const std::vector<uint8_t>> ogg;
  int64_t oggFrames = 0;

  int64_t frames() const {
    if (stream) return streamFrames;
    if (ogg) return oggFrames;
    return channels > 0 ? static_cast<int64_t>(sampleCount()) / channels : 0;
  }
  // The values held whole, whichever way.
  size_t sampleCount() const { return samples16.empty() ? samples.size() : samples16.size(); }
  float Sample(size_t i) const { return samples16.empty() ? samples[i] : samples16[i] * INT16_SCALE; }

  static constexpr float INT16_SCALE = 1.0f / 32768.0f;
};

}  // namespace engine
