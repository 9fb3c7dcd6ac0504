#include "engine/render/texture_pages.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace engine {
namespace {

// Rows of the pictures in `order` (tallest first) on pages `width` wide; the pages' heights.
std::vector<TexturePage> Shelve(std::span<const Vector2Int> sizes, const std::vector<size_t>& order, int width,
                                std::vector<PagePlace>* places) {
  std::vector<TexturePage> pages;
  int x = 0, y = 0, rowHeight = 0;
  for (size_t i : order) {
    const int w = sizes[i].x + 2 * TexturePacker::BORDER, h = sizes[i].y + 2 * TexturePacker::BORDER;
    if (pages.empty()) pages.push_back({width, 0});
    if (x + w > width) {  // a new row
      y += rowHeight;
      x = 0;
      rowHeight = 0;
    }
    if (y + h > TexturePacker::MAX_PAGE_HEIGHT) {  // a new page
      pages.push_back({width, 0});
      x = y = rowHeight = 0;
    }
    if (places)
      (*places)[i] = {pages.size() - 1,
                      RectInt(x + TexturePacker::BORDER, y + TexturePacker::BORDER, sizes[i].x, sizes[i].y)};
    x += w;
    rowHeight = std::max(rowHeight, h);
    pages.back().height = std::max(pages.back().height, y + rowHeight);
  }
  return pages;
}

int64_t Area(const std::vector<TexturePage>& pages) {
  int64_t a = 0;
  for (const TexturePage& p : pages) a += static_cast<int64_t>(p.width) * p.height;
  return a;
}

}  // namespace

std::vector<TexturePage> TexturePacker::Pack(std::span<const Vector2Int> sizes, std::vector<PagePlace>* places) {
  places->assign(sizes.size(), PagePlace{});
  if (sizes.empty()) return {};
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].y > sizes[b].y; });
  // Page widths from the widest picture's to the widest allowed are tried: a batch is a few
  // dozen pictures, so trying them all is cheap.
  int widest = 0, total = 0;
  for (const Vector2Int& s : sizes) {
    widest = std::max(widest, s.x + 2 * BORDER);
    total += s.x + 2 * BORDER;
  }
  const int last = std::max(widest, std::min(total, MAX_PAGE_WIDTH));
  // Fewest pages first (each is a texture to switch to), then least area.
  int best = widest;
  size_t bestPages = 0;
  int64_t bestArea = -1;
  for (int width = widest;; width = std::min(width + 8, last)) {
    const std::vector<TexturePage> pages = Shelve(sizes, order, width, nullptr);
    const int64_t a = Area(pages);
    if (bestArea < 0 || pages.size() < bestPages || (pages.size() == bestPages && a < bestArea)) {
      bestPages = pages.size();
      bestArea = a;
      best = width;
    }
    if (width == last) break;
  }
  return Shelve(sizes, order, best, places);
}

std::vector<uint8_t> WithEdgeBorder(const uint8_t* rgba, int width, int height, int border) {
  const int w = width + 2 * border, h = height + 2 * border;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const int sy = std::clamp(y - border, 0, height - 1);
    const uint8_t* src = rgba + static_cast<size_t>(sy) * width * 4;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < border; ++x) {
      std::memcpy(dst + x * 4, src, 4);
      std::memcpy(dst + (border + width + x) * 4, src + (width - 1) * 4, 4);
    }
    std::memcpy(dst + border * 4, src, static_cast<size_t>(width) * 4);
  }
  return out;
}

}  // namespace engine
