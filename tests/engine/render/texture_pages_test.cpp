// Small pictures are packed onto shared pages: every picture gets its own texels and border,
// inside a page no larger than allowed, and pages stay small when the pictures are few.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture_pages.h"

namespace {

using engine::PagePlace;
using engine::RectInt;
using engine::TexturePacker;
using engine::TexturePage;
using engine::Vector2Int;

// Runs TexturePacker::Pack over lists of picture sizes and checks the pages and places it gives
// back, then checks the texels WithEdgeBorder puts around a picture. A place holds the picture's
// own rectangle without its border, so WithBorder grows it by BORDER on each side before it is
// compared with the page bounds or, through Overlap, with its neighbours. Entry i of the places
// belongs to entry i of the sizes, and its page field is an index into the returned pages.
RectInt WithBorder(const RectInt& r) {
  const int b = TexturePacker::BORDER;
  return RectInt(r.x - b, r.y - b, r.width + 2 * b, r.height + 2 * b);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap and bordered
// pictures may sit right against each other.
bool Overlap(const RectInt& a, const RectInt& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST(TexturePagesTest, EveryPictureHasItsOwnBorderedPlaceInsideItsPage) {
  struct Case {
    const char* what;
    std::vector<Vector2Int> sizes;
    // Zero leaves the number of pages unchecked, as for the 40 large pictures.
    size_t pages;
  };
  std::vector<Vector2Int> buttons(8, Vector2Int(128, 128));
  std::vector<Vector2Int> many(40, Vector2Int(256, 256));  // 40 full-size pictures: several pages
  std::vector<Vector2Int> island = {{144, 142}, {90, 64}, {92, 44}, {52, 66}, {220, 110}, {80, 76},
                                    {70, 52},   {40, 84}, {96, 86}, {72, 96}, {72, 96},   {90, 60}};
  const std::vector<Case> cases = {
      {"one picture", {{40, 84}}, 1},
      {"a row of buttons", buttons, 1},
      {"an island's props and a hero", island, 1},
      {"more than a page holds", many, 0},
      {"one-texel pictures", {{1, 1}, {1, 1}, {1, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PagePlace> places;
    const std::vector<TexturePage> pages = TexturePacker::Pack(c.sizes, &places);
    ASSERT_EQ(places.size(), c.sizes.size());
    if (c.pages) {
      EXPECT_EQ(pages.size(), c.pages);
    }
    int64_t used = 0;
    for (const TexturePage& p : pages) {
      EXPECT_GT(p.width, 0);
      EXPECT_LE(p.width, TexturePacker::MAX_PAGE_WIDTH);
      EXPECT_LE(p.height, TexturePacker::MAX_PAGE_HEIGHT);
    }
    for (size_t i = 0; i < places.size(); ++i) {
      const PagePlace& a = places[i];
      // Stops the test on a bad index, since pages[a.page] is read below.
      ASSERT_LT(a.page, pages.size());
      EXPECT_EQ(a.rect.width, c.sizes[i].x);
      EXPECT_EQ(a.rect.height, c.sizes[i].y);
      const RectInt framed = WithBorder(a.rect);
      EXPECT_GE(framed.x, 0);
      EXPECT_GE(framed.y, 0);
      EXPECT_LE(framed.xMax(), pages[a.page].width);
      EXPECT_LE(framed.yMax(), pages[a.page].height);
      used += int64_t{framed.width} * framed.height;
      // Looking only at earlier places compares each pair once and never a picture with itself.
      for (size_t j = 0; j < i; ++j) {
        if (places[j].page == a.page) {
          EXPECT_FALSE(Overlap(framed, WithBorder(places[j].rect))) << i << " " << j;
        }
      }
    }
    // Pages cost their whole area: rows leave little of it unused.
    int64_t area = 0;
    for (const TexturePage& p : pages) area += int64_t{p.width} * p.height;
    // At most a third of the total page area may be unused: 200 texels of bordered pictures allow
    // 300 of pages.
    EXPECT_LE(area, used * 3 / 2);
  }
}

TEST(TexturePagesTest, APageForOnePictureIsJustItsSize) {
  std::vector<PagePlace> places;
  const std::vector<Vector2Int> one = {{40, 84}};
  const std::vector<TexturePage> pages = TexturePacker::Pack(one, &places);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].width, 40 + 2 * TexturePacker::BORDER);
  EXPECT_EQ(pages[0].height, 84 + 2 * TexturePacker::BORDER);
  // The places still hold the entry from the call above, so this also shows that Pack empties the
  // list.
  EXPECT_TRUE(TexturePacker::Pack({}, &places).empty());
  EXPECT_TRUE(places.empty());
}

TEST(TexturePagesTest, TheBorderRepeatsTheEdgeTexels) {
  // 2 x 2: rows from the bottom, a b / c d.
  const uint8_t a = 10, b = 20, c = 30, d = 40;
  const std::vector<uint8_t> picture = {a, a, a, 255, b, b, b, 255, c, c, c, 255, d, d, d, 255};
  const std::vector<uint8_t> framed = engine::WithEdgeBorder(picture.data(), 2, 2, 1);
  ASSERT_EQ(framed.size(), 4u * 4 * 4);
  const uint8_t want[4][4] = {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Four bytes per texel: x 2, y 0 starts at byte 8 and holds b, 20.
      EXPECT_EQ(framed[(y * 4 + x) * 4], want[y][x]) << x << "," << y;
      EXPECT_EQ(framed[(y * 4 + x) * 4 + 3], 255);
    }
}

}  // namespace
