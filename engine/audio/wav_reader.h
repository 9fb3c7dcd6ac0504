#pragma once
// RIFF/WAVE decoding: integer PCM of 8, 16, 24 and 32 bits and 32/64-bit float, mono or
// more channels (only the first two are kept).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/pcm.h"

namespace engine {

// The decoded sound, or none with the reason in error. A data chunk cut short by the end
// of the file keeps the whole frames present and says so in warning.
std::optional<AudioPcm> ReadWav(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                std::string* warning = nullptr);

}  // namespace engine
