/*
 * Decodes plain 8-bit PNGs in one pass over the caller's bytes, which must outlive the call
 * because the chunk list holds views, not copies. The chunk walk gathers the image data and
 * settles whether the picture is handled before the destination is asked for its memory. Then each
 * row is inflated, unfiltered against the row above, widened to RGBA and stored. Errors from that
 * point on are failures, and rows already written stay in the destination.
 */
#include "engine/render/png_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr uint64_t MAX_PIXELS = 16ull * 1024 * 1024;  // as the general reader allows

uint32_t BigEndian32(const uint8_t* p) {
  // Each byte is widened before its shift: as a plain int, a first byte of 128 or more would
  // overflow at 24 bits.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint8_t Paeth(int a, int b, int c) {
  // Picks the neighbour nearest to a + b - c, ties going to a, then b. For 10, 20, 12 the estimate
  // is 18, the distances 8, 2, 6, so b.
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes a row's filter in place (`row` without its filter byte); false for an unknown filter.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length, int bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      // Runs forwards because row[i - bpp] must already be restored; the first pixel has no left
      // neighbour and stays as it is. Sums wrap modulo 256.
      for (size_t i = bpp; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
      return true;
    case 3:
      for (size_t i = 0; i < length; ++i) {
        const int left = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
        // The average is taken in int, keeping the ninth bit: left 200 and above 101 give 150.
        row[i] = static_cast<uint8_t>(row[i] + ((left + above[i]) >> 1));
      }
      return true;
    case 4:
      for (size_t i = 0; i < length; ++i) {
        const bool first = i < static_cast<size_t>(bpp);
        row[i] = static_cast<uint8_t>(row[i] + Paeth(first ? 0 : row[i - bpp], above[i], first ? 0 : above[i - bpp]));
      }
      return true;
    default:
      return false;
  }
}

// One row of `channels` bytes a pixel as RGBA.
void ToRgba(const uint8_t* in, uint8_t* out, uint32_t width, int channels) {
  for (uint32_t x = 0; x < width; ++x, in += channels, out += 4) {
    switch (channels) {
      case 1:
        out[0] = out[1] = out[2] = in[0], out[3] = 255;
        break;
      case 2:
        out[0] = out[1] = out[2] = in[0], out[3] = in[1];
        break;
      case 3:
        out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
        break;
      default:
        std::memcpy(out, in, 4);
    }
  }
}

// The image data, read as the chunks come, inflated into whole rows.
class Inflater {
 public:
  explicit Inflater(std::vector<std::span<const uint8_t>> chunks) : _chunks(std::move(chunks)) {
    _ok = inflateInit(&_z) == Z_OK;
  }
  ~Inflater() {
    if (_ok) inflateEnd(&_z);
  }
  // zlib's state belongs to this one z_stream, so a copy would end it twice.
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Fills `out` whole; false when the data ends first or is damaged.
  bool Read(uint8_t* out, size_t size) {
    if (!_ok) return false;
    _z.next_out = out;
    _z.avail_out = static_cast<uInt>(size);
    while (_z.avail_out > 0) {
      if (_z.avail_in == 0 && !NextChunk()) return false;
      const int r = inflate(&_z, Z_NO_FLUSH);
      // The stream may end exactly with the row; ending sooner leaves it short.
      if (r == Z_STREAM_END) return _z.avail_out == 0;
      if (r != Z_OK && r != Z_BUF_ERROR) return false;
    }
    return true;
  }
  // Whether the data holds more than was read.
  bool More() {
    uint8_t extra = 0;
    if (!_ok) return false;
    _z.next_out = &extra;
    _z.avail_out = 1;
    for (;;) {
      if (_z.avail_in == 0 && !NextChunk()) return false;
      const int r = inflate(&_z, Z_NO_FLUSH);
      // Tested before the result, since the extra byte can arrive together with Z_STREAM_END.
      if (_z.avail_out == 0) return true;
      if (r != Z_OK) return false;
    }
  }

 private:
  bool NextChunk() {
    while (_next < _chunks.size()) {
      const std::span<const uint8_t> c = _chunks[_next++];
      // An empty chunk would give inflate no input, and More would take the resulting Z_BUF_ERROR
      // for the end.
      if (c.empty()) continue;
      _z.next_in = const_cast<Bytef*>(c.data());
      _z.avail_in = static_cast<uInt>(c.size());
      return true;
    }
    return false;
  }
  // Zeroed so that inflateInit sees no input and uses zlib's default allocators.
  z_stream _z{};
  std::vector<std::span<const uint8_t>> _chunks;
  size_t _next = 0;
  bool _ok = false;
};

}  // namespace

EPngRead ReadPngRows(std::span<const uint8_t> bytes, const ImageDestination& destination, std::string* error) {
  static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 25 is a whole IHDR chunk: 12 bytes of framing and 13 of data, so the header reads below stay
  // in bounds.
  if (bytes.size() < 8 + 25 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0) return EPngRead::NotHandled;
  // Anything unusual (other depths, palettes, transparency keys, interlacing, a damaged chunk
  // list) is left to the general reader, which also gives the reasons.
  if (BigEndian32(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return EPngRead::NotHandled;
  const uint8_t* header = &bytes[16];
  const uint32_t width = BigEndian32(header), height = BigEndian32(header + 4);
  const int depth = header[8], colourType = header[9];
  if (depth != 8 || header[10] != 0 || header[11] != 0 || header[12] != 0) return EPngRead::NotHandled;
  const int channels = colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
  // The pixel limit also keeps each side within 16,777,216, so the later casts to int fit.
  if (channels == 0 || width == 0 || height == 0 || uint64_t{width} * height > MAX_PIXELS) return EPngRead::NotHandled;
  std::vector<std::span<const uint8_t>> data;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = BigEndian32(&bytes[at]);
    // Subtracting from the size, which the loop condition keeps from going below zero, avoids a
    // sum that could overflow.
    if (length > bytes.size() - at - 12) return EPngRead::NotHandled;
    const uint8_t* type = &bytes[at + 4];
    if (std::memcmp(type, "IDAT", 4) == 0) data.emplace_back(&bytes[at + 8], length);
    if (std::memcmp(type, "PLTE", 4) == 0 || std::memcmp(type, "tRNS", 4) == 0) return EPngRead::NotHandled;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + static_cast<size_t>(length);
  }
  if (data.empty()) return EPngRead::NotHandled;

  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot decode image: " + why;
    return EPngRead::Failed;
  };
  uint8_t* out = destination(static_cast<int>(width), static_cast<int>(height));
  if (!out) return fail("it is " + std::to_string(width) + "x" + std::to_string(height) + ", not the size expected");
  const size_t rowBytes = size_t{width} * static_cast<size_t>(channels);
  // Starts as zeros, which the filters expect above the first row; `row` has one more byte for the
  // filter type.
  std::vector<uint8_t> above(rowBytes, 0), row(rowBytes + 1);
  Inflater inflater(std::move(data));
  for (uint32_t y = 0; y < height; ++y) {
    if (!inflater.Read(row.data(), row.size()) || !Unfilter(row[0], row.data() + 1, above.data(), rowBytes, channels))
      return fail("the PNG's image data is damaged");
    // The file's rows run from the top; the engine's from the bottom.
    ToRgba(row.data() + 1, out + size_t{width} * 4 * (height - 1 - y), width, channels);
    // Keeps the unfiltered bytes, not the RGBA ones, because the next row's filter works on the
    // file's channels.
    std::memcpy(above.data(), row.data() + 1, rowBytes);
  }
  if (inflater.More()) return fail("the PNG's image data is larger than its size says");
  return EPngRead::Decoded;
}

}  // namespace engine
