#pragma once
// A whole file read into memory in one piece (sounds, pictures), sized from the file first.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// False when the file cannot be opened or read in full; `out` then holds nothing.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& out);

}  // namespace engine
