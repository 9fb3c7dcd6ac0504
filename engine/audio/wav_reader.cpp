/*
 * Turns the bytes of a RIFF/WAVE file into interleaved mono or stereo samples. ReadWav walks the
 * chunks up to the first data chunk and has ParseFormat check the format on the way. 16-bit PCM
 * then goes unchanged into samples16, while the other formats pass through Sample and are clamped
 * as floats. The conversion relies on ParseFormat's checks, so a fmt chunk has to come before the
 * data.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MAX_CHANNELS = 16;
constexpr uint32_t MAX_FREQUENCY = 768000;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never lands in
// the sign bit of an int.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
std::nullopt_t Reject(std::string* error, const char* why) {
  Fail(error, why);
  return std::nullopt;
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t frequency = 0;
  // Bytes from one frame to the next, counting all channels in the file, also those that are
  // dropped.
  int blockAlign = 0;
  int bits = 0;
};

bool ParseFormat(const uint8_t* p, uint32_t size, Format& f, std::string* error) {
  if (size < 16) return Fail(error, "fmt chunk too short");
  f.tag = U16(p);
  f.channels = U16(p + 2);
  f.frequency = U32(p + 4);
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == FORMAT_EXTENSIBLE) {
    if (size < 40) return Fail(error, "extensible fmt chunk too short");
    f.tag = U16(p + 24);  // the first two bytes of the sub-format GUID hold the plain tag
  }
  if (f.tag != FORMAT_PCM && f.tag != FORMAT_FLOAT) return Fail(error, "unsupported sample format (not PCM or float)");
  if (f.channels < 1 || f.channels > MAX_CHANNELS) return Fail(error, "bad channel count");
  if (f.frequency < 1 || f.frequency > MAX_FREQUENCY) return Fail(error, "bad sample rate");
  bool intOk = f.tag == FORMAT_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  bool floatOk = f.tag == FORMAT_FLOAT && (f.bits == 32 || f.bits == 64);
  if (!intOk && !floatOk) return Fail(error, "unsupported bits per sample");
  // Stereo 24-bit must give 2 * 24 / 8 = 6. Channels and bits are known to be positive here, so a
  // block size that passes is never zero and ReadWav can divide by it.
  if (f.blockAlign != f.channels * f.bits / 8) return Fail(error, "block size does not match channels and bits");
  return true;
}

// Needs a format that passed ParseFormat and bits / 8 readable bytes at p. Stored floats come back
// as they are, so NaN and values beyond [-1, 1] are left to the caller.
float Sample(const uint8_t* p, const Format& f) {
  if (f.tag == FORMAT_FLOAT) {
    if (f.bits == 32) {
      uint32_t u = U32(p);
      float v;
      std::memcpy(&v, &u, 4);
      return v;
    }
    uint64_t u = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &u, 8);
    return static_cast<float>(v);
  }
  switch (f.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // about 0.992.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes fill the top of a 32-bit value, so that shifting the signed value back by
      // 8 carries the sign down: FF FF FF becomes 0xFFFFFF00 and then -1.
      int32_t v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                       (static_cast<uint32_t>(p[2]) << 24)) >>
                  8;
      return static_cast<float>(v / 8388608.0);
    }
    default:
      return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
  }
}

}  // namespace

std::optional<AudioPcm> ReadWav(std::span<const uint8_t> bytes, std::string* error, std::string* warning) {
  const uint8_t* b = bytes.data();
  size_t n = bytes.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0) return Reject(error, "not a RIFF file");
  if (std::memcmp(b + 8, "WAVE", 4) != 0) return Reject(error, "RIFF file is not WAVE");

  Format format;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  bool truncated = false;
  // The RIFF size field is often wrong in the wild; the chunks are walked to the real end.
  size_t at = 12;
  // A whole chunk header must fit, which also keeps n - body from wrapping below zero.
  while (at + 8 <= n) {
    const uint8_t* id = b + at;
    uint64_t size = U32(b + at + 4);
    size_t body = at + 8;
    size_t available = n - body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (size > available) return Reject(error, "fmt chunk runs past the end of the file");
      // Each fmt chunk met before the data overwrites the format, so the last one counts.
      if (!ParseFormat(b + body, static_cast<uint32_t>(size), format, error)) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      data = b + body;
      dataSize = size;
      // Unlike a cut fmt chunk, cut sample data is still usable: what is present gets decoded.
      if (size > available) {
        dataSize = available;
        truncated = true;
      }
      break;
    }
    if (size > available) break;
    // Chunks start at even offsets, so an odd size is followed by a pad byte: a 5-byte body at 20
    // puts the next chunk at 26.
    at = body + static_cast<size_t>(size) + (size & 1);
  }
  if (!haveFormat) return Reject(error, "no fmt chunk before the data");
  if (!data) return Reject(error, "no data chunk");

  // The division drops a partial last frame: 10 bytes of 16-bit stereo make 2 frames. An empty
  // data chunk gives a sound with no frames, not an error.
  size_t frames = dataSize / static_cast<size_t>(format.blockAlign);
  if (truncated && warning) *warning = "data chunk cut short; " + std::to_string(frames) + " frames kept";

  AudioPcm pcm;
  pcm.channels = format.channels >= 2 ? 2 : 1;
  pcm.frequency = static_cast<int>(format.frequency);
  int bytesPerSample = format.bits / 8;
  if (format.tag == FORMAT_PCM && format.bits == 16) {
    // Kept as they are: the same values as floats would hold, in half the memory.
    pcm.samples16.resize(frames * static_cast<size_t>(pcm.channels));
    // Source frames are stepped by blockAlign and output frames by the kept channels, so channels
    // after the second are skipped.
    for (size_t i = 0; i < frames; ++i)
      for (int c = 0; c < pcm.channels; ++c)
        pcm.samples16[i * static_cast<size_t>(pcm.channels) + static_cast<size_t>(c)] =
            static_cast<int16_t>(U16(data + i * static_cast<size_t>(format.blockAlign) + c * 2));
    return pcm;
  }
  pcm.samples.resize(frames * static_cast<size_t>(pcm.channels));
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* frame = data + i * static_cast<size_t>(format.blockAlign);
    for (int c = 0; c < pcm.channels; ++c) {
      float v = Sample(frame + c * bytesPerSample, format);
      // NaN is replaced by silence first because clamping does not remove it; infinities end up at
      // -1 or 1.
      v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
      pcm.samples[i * static_cast<size_t>(pcm.channels) + static_cast<size_t>(c)] = v;
    }
  }
  return pcm;
}

}  // namespace engine
