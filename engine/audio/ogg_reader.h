#pragma once
// Ogg Vorbis decoding (stb_vorbis); more than two channels keep the first two.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/pcm.h"

namespace engine {

std::optional<AudioPcm> ReadOgg(std::span<const uint8_t> bytes, std::string* error = nullptr);
// Only the stream's header: channels and rate in `info` (no samples) and its length in frames
// as the last page gives it (0 when unknown or more than the bytes can hold); false with the
// reason when ReadOgg would refuse the bytes.
bool ReadOggInfo(std::span<const uint8_t> bytes, AudioPcm* info, int64_t* frames, std::string* error = nullptr);

}  // namespace engine
