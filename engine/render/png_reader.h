#pragma once
// PNG pictures as the game's art and levels are made (8 bits a channel, grey, grey and alpha,
// RGB or RGBA, not interlaced), inflated as they are read, a row at a time, straight into the
// caller's pixels. stb's reader holds all the inflated data and a copy of the pixels of its
// own besides: for a 512 x 384 picture, 1.5 MiB more for as long as it decodes.
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/image_codec.h"

namespace engine {

enum class EPngRead {
  Decoded,
  Failed,      // with the reason in `error`; the destination may hold part of the picture
  NotHandled,  // not such a PNG (or not a PNG): nothing was read into the destination
};

// Rows go into the destination bottom row first, four bytes a pixel, as DecodeImage's do.
EPngRead ReadPngRows(std::span<const uint8_t> bytes, const ImageDestination& destination, std::string* error);

}  // namespace engine
