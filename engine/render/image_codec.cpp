#include "engine/render/image_codec.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void FlipRows(uint8_t* rgba, int width, int height) {
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba + stride * y;
    uint8_t* b = rgba + stride * (height - 1 - y);
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

std::vector<uint8_t> TopDownCopy(const uint8_t* rgba, int width, int height) {
  std::vector<uint8_t> copy(rgba, rgba + static_cast<size_t>(width) * height * 4);
  FlipRows(copy.data(), width, height);
  return copy;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool DecodeImage(std::span<const uint8_t> bytes, DecodedImage* out, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "empty image data";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    if (error) *error = std::string("cannot decode image: ") + stbi_failure_reason();
    return false;
  }
  out->width = w;
  out->height = h;
  out->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  FlipRows(out->rgba.data(), w, h);
  return true;
}

bool DecodeImageFile(const std::filesystem::path& path, DecodedImage* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string reason;
  if (!DecodeImage(bytes, out, &reason)) {
    if (error) *error = path.string() + ": " + reason;
    return false;
  }
  return true;
}

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height) {
  std::vector<uint8_t> out;
  if (!rgba || width <= 0 || height <= 0) return out;
  std::vector<uint8_t> top = TopDownCopy(rgba, width, height);
  if (!stbi_write_png_to_func(&AppendBytes, &out, width, height, 4, top.data(), width * 4)) out.clear();
  return out;
}

std::vector<uint8_t> EncodeJpg(const uint8_t* rgba, int width, int height, int quality) {
  std::vector<uint8_t> out;
  if (!rgba || width <= 0 || height <= 0) return out;
  std::vector<uint8_t> top = TopDownCopy(rgba, width, height);
  if (!stbi_write_jpg_to_func(&AppendBytes, &out, width, height, 4, top.data(), quality)) out.clear();
  return out;
}

bool WritePngFile(const std::filesystem::path& path, const uint8_t* rgba, int width, int height, std::string* error) {
  std::vector<uint8_t> png = EncodePng(rgba, width, height);
  if (png.empty()) {
    if (error) *error = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " image as PNG";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace engine
