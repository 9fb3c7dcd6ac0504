/*
 * Builds a 16-bit PCM WAV file in memory, a 44-byte header followed by the samples, and can write
 * the result to disk. Numbers go through Put16, low byte first, so the output is the same whatever
 * the machine's byte order. WriteWav16 only adds the file handling around EncodeWav16.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int channels, int frequency) {
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte chunk header: 100 samples give 236 in a file of 244
  // bytes.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(channels));
  Put32(out, static_cast<uint32_t>(frequency));
  // Bytes per second: 44100 Hz stereo gives 176400.
  Put32(out, static_cast<uint32_t>(frequency * channels * 2));
  Put16(out, static_cast<uint32_t>(channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (float s : samples) {
    // Infinities become silence here, not full scale, as does NaN.
    float c = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
    // Scaling by 32767 keeps 1.0 within int16_t; -1.0 becomes -32767.
    auto v = static_cast<int16_t>(std::lrint(c * 32767.0f));
    Put16(out, static_cast<uint16_t>(v));
  }
  return out;
}

bool WriteWav16(const std::filesystem::path& file, std::span<const float> samples, int channels, int frequency) {
  std::vector<uint8_t> bytes = EncodeWav16(samples, channels, frequency);
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace engine
