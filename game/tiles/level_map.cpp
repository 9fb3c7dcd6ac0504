/*
 * Paints rows of text as a level image, one pixel a character, looking each colour up in the
 * colour table. PaintLevelImage drives the work: it asks MapCellColour about each cell and fills
 * one extra column at the right edge from the legend. UnnamedColour supplies the grey for '?' and
 * for characters that lenient painting lets through. A failure comes back as false or null, with
 * the reason in *error.
 */
#include "game/tiles/level_map.h"

namespace vardeno::brookmere {

using data::LevelImportSettings;

// Looks at the legend shapes as well as the cells, so a grey that passes cannot be read as a key
// shape either.
static bool Names(const LevelImportSettings& s, const engine::Color& c) {
  if (c == s.water || c == s.ground || c == s.start || c == s.path || c == s.hill || c == s.tresor ||
      c == s.friend_ || s.IsObstacle(c) || s.IsKeyOrDoor(c))
    return true;
  return s.TryFindShape(c) != nullptr;
}

engine::Color UnnamedColour(const LevelImportSettings& s) {
  // Starts at mid grey and wraps round: v = 128 to 255 is used as it is, then v = 256 to 383 gives
  // 0 to 127.
  for (int v = 128; v < 128 + 256; ++v) {
    auto g = static_cast<uint8_t>(v % 256);
    engine::Color c = engine::Color::FromBytes(g, g, g, 255);
    if (!Names(s, c)) return c;
  }
  return engine::Color::FromBytes(1, 2, 3, 255);
}

bool MapCellColour(char c, const LevelImportSettings& s, engine::Color* out, std::string* error) {
  auto pair = [&](int i, bool door) {
    // Only the upper bound needs a test, since the calls below pass a letter's distance from 'a'
    // or 'A'. With two pairs in the table, 'c' gives 2 and is refused.
    if (i >= static_cast<int>(s.keysPosition.size())) {
      *error = "the colour table has no key-and-door pair " + std::to_string(i) + " for '" + std::string(1, c) + "'";
      return false;
    }
    *out = door ? s.keysPosition[static_cast<size_t>(i)].door : s.keysPosition[static_cast<size_t>(i)].key;
    return true;
  };
  switch (c) {
    case '~': *out = s.water; return true;
    case '.': *out = s.ground; return true;
    case ',': *out = s.path; return true;
    case 'S': *out = s.start; return true;
    case '^': *out = s.hill; return true;
    case 'T': *out = s.tresor; return true;
    case 'F': *out = s.friend_; return true;
    case 'w': *out = s.keyworldColor.key; return true;
    case 'W': *out = s.keyworldColor.door; return true;
    case '?': *out = UnnamedColour(s); return true;
    case '#':
      // front() needs a non-empty list. Of several obstacle colours, the first is the one painted.
      if (s.obstacles.empty()) {
        *error = "the colour table has no obstacle colour";
        return false;
      }
      *out = s.obstacles.front();
      return true;
    default: break;
  }
  if (c >= 'a' && c <= 'f') return pair(c - 'a', false);
  // Doors stop at 'E' because the switch has already taken 'F' for the friend.
  if (c >= 'A' && c <= 'E') return pair(c - 'A', true);
  *error = "unknown cell '" + std::string(1, c) + "'";
  return false;
}

std::shared_ptr<engine::Texture2D> PaintLevelImage(const std::vector<std::string>& rows, const std::vector<EKey>& legend,
                                                   const LevelImportSettings& s, std::string* error, bool lenient) {
  const int height = static_cast<int>(rows.size());
  const int cells = height ? static_cast<int>(rows.front().size()) : 0;
  // The extra column holds the legend. The height is at least 1, so an empty map still gives a 1
  // by 1 texture.
  auto tex = std::make_shared<engine::Texture2D>(cells + 1, std::max(height, 1));
  for (int r = 0; r < height; ++r) {
    const std::string& row = rows[static_cast<size_t>(r)];
    if (static_cast<int>(row.size()) != cells) {
      *error = "row " + std::to_string(r) + " is not as long as the first";
      return nullptr;
    }
    // With three rows, row 0 lands on y = 2 and row 2 on y = 0.
    int y = height - 1 - r;  // the image counts rows from the bottom
    for (int x = 0; x < cells; ++x) {
      engine::Color c;
      if (!MapCellColour(row[static_cast<size_t>(x)], s, &c, error)) {
        if (!lenient) return nullptr;
        // The reason stays in *error although painting goes on, so a lenient caller must judge by
        // the returned image.
        c = UnnamedColour(s);
      }
      tex->SetPixel(x, y, c);
    }
    engine::Color legendColour = s.water;
    if (r < static_cast<int>(legend.size())) {
      const data::KeyLink* link = nullptr;
      // The loop runs to the end, so the last entry wins when a shape is listed twice.
      for (const auto& k : s.keysShape)
        if (k.keyName == legend[static_cast<size_t>(r)]) link = &k;
      if (!link) {
        *error = "the colour table has no legend colour for " + KeyName(legend[static_cast<size_t>(r)]);
        return nullptr;
      }
      legendColour = link->colorCode;
    }
    tex->SetPixel(cells, y, legendColour);
  }
  return tex;
}

}  // namespace vardeno::brookmere
