#pragma once
// Sound: interleaved float samples in [-1, 1] at the source's own rate, held whole; or a stream
// that a decoder fills while it plays; or Ogg Vorbis bytes that each voice decodes as it plays
// them (long music). In the last two, samples stay empty.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioStream;

struct AudioPcm {
  int channels = 0;   // 1 or 2
  int frequency = 0;  // frames per second
  std::vector<float> samples;  // frames * channels values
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
    return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
};

}  // namespace engine
