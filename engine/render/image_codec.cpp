/*
 * Turns image file bytes into bottom-up RGBA8 rows, and such rows back into PNG or JPEG bytes.
 * Decoding meets in DecodeInto, which tries the row-at-a-time PNG reader first and hands what that
 * one does not take to stb, after checks of PNG structure and claimed size. Pixels land in memory
 * that a callback supplies once the size is known, so one path serves both a DecodedImage and a
 * caller's own buffer. The encoders flip a copy and gather stb's output in a vector, where empty
 * means failure.
 */
#include "engine/render/image_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <fstream>
#include <limits>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/file_bytes.h"
#include "engine/render/png_reader.h"

namespace engine {
namespace {

// Swaps rows from both ends towards the middle through one spare row. With height 5, rows 0 and 4
// change places, then 1 and 3, and row 2 stays.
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

// Write callback for stb, which may call it many times for one picture: each piece goes after the
// last. The context is the output vector.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

namespace {

// stb's PNG reader grows its output for as long as the compressed stream yields data, and a
// damaged stream can yield for ever: a picture of a few bytes then takes all the memory. A PNG
// is checked first: sane dimensions, and image data that inflates within the size its header
// gives (decoded into a buffer of exactly that size, which cannot grow).
constexpr uint64_t MAX_IMAGE_PIXELS = 16ull * 1024 * 1024;

// Bytes are widened to unsigned before the shift, since a top byte of 0x80 or more would overflow
// a signed int. Bytes 00 00 01 02 give 258.
uint32_t ReadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Data without the PNG signature passes, which leaves other formats to the checks in DecodeInto.
// For a PNG the inflated data is only a trial and is dropped; stb decodes the bytes again
// afterwards.
bool CheckPng(std::span<const uint8_t> bytes, std::string* error) {
  static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0) return true;  // not a PNG
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot decode image: " + why;
    return false;
  };
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  std::vector<uint8_t> compressed;
  size_t at = 8;
  // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, hence 12 around the data. This
  // condition also keeps the subtraction in the length check from wrapping.
  while (at + 12 <= bytes.size()) {
    const uint32_t length = ReadBigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12) return fail("a PNG chunk runs past the end of the file");
    const uint8_t* type = &bytes[at + 4];
    const uint8_t* data = &bytes[at + 8];
    // A shorter IHDR is passed over, because data[12] is read here; with no other one the size
    // stays 0 and is refused below.
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      width = ReadBigEndian32(data);
      height = ReadBigEndian32(data + 4);
      bitDepth = data[8];
      colourType = data[9];
      interlace = data[12];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The IDAT chunks together hold one zlib stream, so they are joined before inflating.
      compressed.insert(compressed.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + static_cast<size_t>(length);
  }
  if (width == 0 || height == 0) return fail("the PNG has no usable size");
  // The limit is 16777216 pixels: 4096x4096 passes, 4097x4096 does not. In 64 bits the product of
  // two 32-bit sizes cannot overflow.
  if (uint64_t{width} * height > MAX_IMAGE_PIXELS) return fail("the PNG is too large");
  // The depth and colour type size the buffer below: only the pairs a PNG can have are taken,
  // so a header cannot ask for more than 8 bytes a pixel.
  const bool depthFits = colourType == 0   ? (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16)
                         : colourType == 3 ? (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8)
                         : (colourType == 2 || colourType == 4 || colourType == 6) ? (bitDepth == 8 || bitDepth == 16)
                                                                                   : false;
  if (!depthFits) {
    return fail("the PNG's bit depth " + std::to_string(bitDepth) + " and colour type " + std::to_string(colourType) +
                " are not a PNG's");
  }
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  // Rows are packed and rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2. One
  // filter byte precedes each row, so 100x50 RGBA at 8 bits expects 50 * 401 = 20050 bytes.
  const uint64_t rowBytes = (uint64_t{width} * static_cast<uint64_t>(channels * std::max(bitDepth, 1)) + 7) / 8;
  uint64_t expected = uint64_t{height} * (1 + rowBytes);
  // Interlaced passes add a filter byte and a rounding byte per row of each of the 7 passes.
  if (interlace) expected += 16ull * (uint64_t{height} + 8);
  if (compressed.empty()) return fail("the PNG has no image data");
  if (compressed.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("the PNG is too large");
  std::vector<char> raw(static_cast<size_t>(expected));
  // The result is negative when the stream is damaged or does not fit in raw. A stream that gives
  // fewer bytes than expected still passes.
  const int got = stbi_zlib_decode_buffer(raw.data(), static_cast<int>(raw.size()),
                                          reinterpret_cast<const char*>(compressed.data()),
                                          static_cast<int>(compressed.size()));
  if (got < 0) return fail("the PNG's image data is damaged or larger than its size says");
  return true;
}

}  // namespace

namespace {

bool DecodeInto(std::span<const uint8_t> bytes, const ImageDestination& destination, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "empty image data";
    return false;
  }
  // Only NotHandled goes on to stb; a PNG that this reader took and failed on is not tried again.
  switch (ReadPngRows(bytes, destination, error)) {
    case EPngRead::Decoded:
      return true;
    case EPngRead::Failed:
      return false;
    case EPngRead::NotHandled:
      break;
  }
  if (!CheckPng(bytes, error)) return false;
  int w = 0, h = 0, channels = 0;
  // Every format's size is read before its pixels are made: a few bytes can claim a huge one.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) &&
      (w <= 0 || h <= 0 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > MAX_IMAGE_PIXELS)) {
    if (error) *error = "cannot decode image: it claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
    return false;
  }
  // The final 4 makes stb deliver RGBA whatever channels the file has, which the stride below
  // relies on. If the size query above failed, this call is left to report the reason.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    if (error) *error = std::string("cannot decode image: ") + stbi_failure_reason();
    return false;
  }
  uint8_t* out = destination(w, h);
  // A null destination refuses the size. The stb buffer is still owned here, so it is freed on
  // this path as well as after the copy.
  if (!out) {
    stbi_image_free(pixels);
    if (error) *error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + ", not the size expected";
    return false;
  }
  // The file's rows run from the top; the engine's from the bottom.
  const size_t stride = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(out + stride * (h - 1 - y), pixels + stride * y, stride);
  stbi_image_free(pixels);
  return true;
}

// Into a DecodedImage of the picture's size.
ImageDestination Into(DecodedImage* out) {
  // The callback keeps the bare pointer, so the DecodedImage must outlive it.
  return [out](int w, int h) {
    out->width = w;
    out->height = h;
    out->rgba.resize(static_cast<size_t>(w) * h * 4);
    return out->rgba.data();
  };
}

}  // namespace

bool DecodeImage(std::span<const uint8_t> bytes, DecodedImage* out, std::string* error) {
  if (DecodeInto(bytes, Into(out), error)) return true;
  *out = DecodedImage{};  // no part of a picture
  return false;
}

bool DecodeImageFile(const std::filesystem::path& path, const ImageDestination& destination, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) {
    if (error) *error = "cannot open " + path.string();
    return false;
  }
  std::string reason;
  // The reason is collected locally so that the path can be put in front of it.
  if (!DecodeInto(bytes, destination, &reason)) {
    if (error) *error = path.string() + ": " + reason;
    return false;
  }
  return true;
}

bool DecodeImageFile(const std::filesystem::path& path, DecodedImage* out, std::string* error) {
  if (DecodeImageFile(path, Into(out), error)) return true;
  *out = DecodedImage{};
  return false;
}

// Width and height are written only on success.
bool ReadImageFileSize(const std::filesystem::path& path, int* width, int* height, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open " + path.string();
    return false;
  }
  int w = 0, h = 0, channels = 0;
  const bool known = stbi_info_from_file(f, &w, &h, &channels) != 0;
  std::fclose(f);
  if (!known || w <= 0 || h <= 0 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > MAX_IMAGE_PIXELS) {
    if (error)
      *error = path.string() + ": " +
               (known ? "cannot decode image: it claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels"
                      : std::string("cannot decode image: ") + stbi_failure_reason());
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height) {
  std::vector<uint8_t> out;
  if (!rgba || width <= 0 || height <= 0) return out;
  std::vector<uint8_t> top = TopDownCopy(rgba, width, height);
  // A failed encode may already have appended bytes, so they are dropped to keep empty as the sign
  // of failure.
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
  // Encoding comes before the file is opened, so a failure here leaves an existing file untouched.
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
