#include "engine/audio/ogg_reader.h"

#include <algorithm>
#include <climits>

// The decoder itself is compiled into Debian's libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {
constexpr int CHUNK_FRAMES = 4096;
// The length read from the last page only sizes the first reservation, and a damaged page can
// claim billions of samples: reserve no more than ordinary streams hold per byte of file.
constexpr size_t MAX_RESERVED_SAMPLES_PER_BYTE = 64;
}

namespace {

// Opens the stream and reads its header into `pcm` (no samples); none with the reason.
stb_vorbis* OpenOgg(std::span<const uint8_t> bytes, AudioPcm* pcm, std::string* error) {
  if (bytes.size() < 4 || bytes.size() > static_cast<size_t>(INT_MAX)) {
    if (error) *error = "not an Ogg Vorbis file";
    return nullptr;
  }
  int status = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &status, nullptr);
  if (!v) {
    if (error) *error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(status) + ")";
    return nullptr;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.sample_rate < 1) {
    stb_vorbis_close(v);
    if (error) *error = "Ogg Vorbis stream without channels or rate";
    return nullptr;
  }
  pcm->channels = info.channels >= 2 ? 2 : 1;
  pcm->frequency = static_cast<int>(info.sample_rate);
  return v;
}

}  // namespace

bool ReadOggInfo(std::span<const uint8_t> bytes, AudioPcm* info, int64_t* frames, std::string* error) {
  stb_vorbis* v = OpenOgg(bytes, info, error);
  if (!v) return false;
  // The length comes from the last page, which a damaged file may get wrong: a claim that the
  // bytes cannot hold reads as unknown (0).
  int64_t claimed = stb_vorbis_stream_length_in_samples(v);
  stb_vorbis_close(v);
  *frames = claimed > static_cast<int64_t>(bytes.size() * MAX_RESERVED_SAMPLES_PER_BYTE) / info->channels ? 0 : claimed;
  return true;
}

std::optional<AudioPcm> ReadOgg(std::span<const uint8_t> bytes, std::string* error) {
  AudioPcm pcm;
  stb_vorbis* v = OpenOgg(bytes, &pcm, error);
  if (!v) return std::nullopt;
  unsigned int total = stb_vorbis_stream_length_in_samples(v);
  size_t expected = static_cast<size_t>(total) * static_cast<size_t>(pcm.channels);
  pcm.samples.reserve(std::min(expected, bytes.size() * MAX_RESERVED_SAMPLES_PER_BYTE));
  float buffer[CHUNK_FRAMES * 2];
  for (;;) {
    int got = stb_vorbis_get_samples_float_interleaved(v, pcm.channels, buffer, CHUNK_FRAMES * pcm.channels);
    if (got <= 0) break;
    pcm.samples.insert(pcm.samples.end(), buffer, buffer + got * pcm.channels);
  }
  stb_vorbis_close(v);
  return pcm;
}

std::unique_ptr<OggDecoder> OggDecoder::Open(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string* error) {
  if (!bytes) {
    if (error) *error = "not an Ogg Vorbis file";
    return nullptr;
  }
  AudioPcm header;
  stb_vorbis* v = OpenOgg(*bytes, &header, error);
  if (!v) return nullptr;
  std::unique_ptr<OggDecoder> decoder(new OggDecoder());
  decoder->_bytes = std::move(bytes);
  decoder->_vorbis = v;
  decoder->_channels = header.channels;
  decoder->_frequency = header.frequency;
  return decoder;
}

OggDecoder::~OggDecoder() {
  if (_vorbis) stb_vorbis_close(_vorbis);
}

int OggDecoder::Read(float* out, int frames) {
  if (frames <= 0) return 0;
  return std::max(0, stb_vorbis_get_samples_float_interleaved(_vorbis, _channels, out, frames * _channels));
}

bool OggDecoder::Seek(int64_t frame) {
  if (frame <= 0) return stb_vorbis_seek_start(_vorbis) != 0;
  if (frame > static_cast<int64_t>(UINT_MAX)) return false;
  return stb_vorbis_seek(_vorbis, static_cast<unsigned int>(frame)) != 0;
}

}  // namespace engine
