#pragma once
// Small pictures drawn as sprites and interface quads are kept together on a few large
// textures, "pages", instead of one texture each. A software rasteriser records about 30 KB of
// state for every draw that samples another texture than the draw before it, for as long as
// the frame is being drawn: a whole frame of the first island held 3.2 MiB of it with a
// texture for each picture, 1.9 MiB with the pictures on pages. This is the placing, free of
// GL: a device packs the pictures first drawn in a pass onto new pages sized to hold just them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/rect.h"

namespace engine {

struct TexturePage {
  int width = 0, height = 0;
};

// Where a picture went: its page (an index into the pages returned) and its texels there,
// inside a border of BORDER texels that repeats its edges (so that bilinear sampling at its
// edge reads what a texture of its own clamped to the edge would).
struct PagePlace {
  size_t page = 0;
  RectInt rect;
};

class TexturePacker {
 public:
  // Pictures wider or taller than this keep a texture of their own.
  static constexpr int MAX_SIDE = 256;
  static constexpr int BORDER = 1;
  static constexpr int MAX_PAGE_WIDTH = 1024;
  static constexpr int MAX_PAGE_HEIGHT = 1024;

  // Places pictures of the given sizes (each at most MAX_SIDE a side) on new pages, in rows
  // (tallest first), each page as small as the rows allow: a page costs its whole area.
  // `places` gets one entry per size, in order.
  static std::vector<TexturePage> Pack(std::span<const Vector2Int> sizes, std::vector<PagePlace>* places);
};

// The picture (rgba rows, width x height) with a border of `border` texels around it that
// repeats its edge texels.
std::vector<uint8_t> WithEdgeBorder(const uint8_t* rgba, int width, int height, int border);

}  // namespace engine
