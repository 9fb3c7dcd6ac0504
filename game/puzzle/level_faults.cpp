/*
 * Scans a level image and gathers what it finds into one list instead of stopping at the first
 * fault. The cells come first, because they collect the distinct key-and-door pairs against which
 * the legend is then counted.
 */
#include "game/puzzle/level_faults.h"

#include <set>

#include "game/tiles/json_fields.h"

namespace vardeno::brookmere {

namespace {

bool Named(const engine::Color& c, const data::LevelImportSettings& s) {
  return c == s.water || c == s.ground || c == s.path || c == s.start || c == s.hill || c == s.tresor ||
         c == s.friend_ || s.IsObstacle(c) || s.IsKeyOrDoor(c);
}

}  // namespace

std::vector<LevelFault> FindLevelFaults(const engine::Texture2D& image, const data::LevelImportSettings& s) {
  std::vector<LevelFault> faults;
  const int W = image.width();
  const int H = image.height();
  std::set<int> pairs;
  int starts = 0;
  // Stops before the last column, which holds the legend and not cells.
  for (int x = 0; x <= W - 2; ++x)
    for (int y = 0; y < H; ++y) {
      engine::Color c = image.GetPixel(x, y);
      if (c.a < 1.0f) {
        faults.push_back({x, y, "half-transparent pixel " + data::ColorHex(c)});
      } else if (!Named(c, s)) {
        bool grey = c.r == c.g && c.g == c.b;
        faults.push_back({x, y, std::string(grey ? "grey" : "colour") + " " + data::ColorHex(c) +
                                    " that the colour table does not name"});
      } else if (s.IsKeyOrDoor(c)) {
        pairs.insert(s.FindKeyDoorID(c));
      } else if (c == s.start) {
        ++starts;
      }
    }
  int legend = 0;
  // Reads the legend from the top row down to the first water pixel. With two pairs, a third entry
  // that names a shape is reported as extra; an entry that names none is reported but not counted.
  for (int y = H - 1; y >= 0 && W > 0; --y) {
    engine::Color c = image.GetPixel(W - 1, y);
    if (c == s.water) break;
    if (!s.TryFindShape(c))
      faults.push_back({W - 1, y, "legend entry " + data::ColorHex(c) + " that names no key shape"});
    else if (++legend > static_cast<int>(pairs.size()))
      faults.push_back({W - 1, y, "extra legend entry: no key-and-door pair uses it"});
  }
  if (legend < static_cast<int>(pairs.size()))
    faults.push_back({W - 1, H - 1, "the legend lists " + std::to_string(legend) + " shapes for " +
                                        std::to_string(pairs.size()) + " key-and-door pairs"});
  // A wrong number of starts belongs to no single pixel, so it is reported at 0, 0.
  if (starts != 1)
    faults.push_back({0, 0, starts == 0 ? std::string("no start pixel") : std::to_string(starts) + " start pixels"});
  return faults;
}

}  // namespace vardeno::brookmere
