#pragma once
// Writes interleaved float samples as 16-bit integer PCM WAV (values beyond [-1, 1] are clamped).
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int channels, int frequency);
bool WriteWav16(const std::filesystem::path& file, std::span<const float> samples, int channels, int frequency);

}  // namespace engine
