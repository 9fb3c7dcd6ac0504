#pragma once
// Ogg Vorbis encoding through FFmpeg's libvorbis encoder, for the long loops.
#include <filesystem>
#include <string>
#include <vector>

namespace sfx {

// quality: Vorbis's -1..10 scale. False (with the reason) when the encoder is missing or fails.
bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels, int rate,
                    double quality, std::string* error);

}  // namespace sfx
