#pragma once
// Ogg Vorbis decoding (stb_vorbis); more than two channels keep the first two.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/pcm.h"

struct stb_vorbis;

namespace engine {

std::optional<AudioPcm> ReadOgg(std::span<const uint8_t> bytes, std::string* error = nullptr);
// Only the stream's header: channels and rate in `info` (no samples) and its length in frames
// as the last page gives it (0 when unknown or more than the bytes can hold); false with the
// reason when ReadOgg would refuse the bytes.
bool ReadOggInfo(std::span<const uint8_t> bytes, AudioPcm* info, int64_t* frames, std::string* error = nullptr);

// A stream decoded as it is read, from bytes it shares with whoever else plays them: a long
// sound costs its compressed size and a few kilobytes per player instead of its samples.
// Opening allocates; reading and seeking do not.
class OggDecoder {
 public:
  // None with the reason when ReadOgg would refuse the bytes.
  static std::unique_ptr<OggDecoder> Open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                          std::string* error = nullptr);
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  int channels() const { return _channels; }
  int frequency() const { return _frequency; }
  // Up to `frames` interleaved frames from the current place on; 0 at the end of the stream.
  int Read(float* out, int frames);
  // The next Read starts at this frame; false when the stream cannot go there.
  bool Seek(int64_t frame);

 private:
  OggDecoder() = default;
  std::shared_ptr<const std::vector<uint8_t>> _bytes;
  stb_vorbis* _vorbis = nullptr;
  int _channels = 0;
  int _frequency = 0;
};

}  // namespace engine
