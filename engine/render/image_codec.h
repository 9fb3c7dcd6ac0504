#pragma once
// PNG and JPEG coding (stb_image, stb_image_write; PNGs made as the game's are read by
// png_reader.h, a row at a time). Pixels are RGBA8 rows from the bottom
// row up, the engine's image convention; the files themselves store rows from the top.
// Decoding never filters or alters pixel values: a level image reads back byte for byte.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, bottom row first
};

// PNG or JPEG (or any format stb_image reads) from memory. False with a reason on failure.
bool DecodeImage(std::span<const uint8_t> bytes, DecodedImage* out, std::string* error = nullptr);
bool DecodeImageFile(const std::filesystem::path& path, DecodedImage* out, std::string* error = nullptr);
// The same, into pixels that `destination` hands out once the size is known (width * height *
// 4 bytes, or null to refuse that size). A PNG made as the game's is inflated straight into
// them; for other pictures they are asked for only after the decoder's working buffers have
// gone, so that a decode holds two copies of the picture at most, not three.
using ImageDestination = std::function<uint8_t*(int width, int height)>;
bool DecodeImageFile(const std::filesystem::path& path, const ImageDestination& destination,
                     std::string* error = nullptr);
// The size an image file's header gives, without decoding its pixels. False with a reason when
// the file cannot be read, is no image or claims an unreasonable size.
bool ReadImageFileSize(const std::filesystem::path& path, int* width, int* height, std::string* error = nullptr);

// Rows bottom-up in, file bytes out. Empty on failure.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height);
std::vector<uint8_t> EncodeJpg(const uint8_t* rgba, int width, int height, int quality = 75);
bool WritePngFile(const std::filesystem::path& path, const uint8_t* rgba, int width, int height,
                  std::string* error = nullptr);

}  // namespace engine
