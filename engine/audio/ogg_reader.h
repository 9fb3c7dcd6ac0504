#pragma once
// Ogg Vorbis decoding (stb_vorbis); more than two channels keep the first two.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/pcm.h"

namespace engine {

std::optional<AudioPcm> ReadOgg(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace engine
