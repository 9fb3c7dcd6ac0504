/*
 * Gives bounds-checked access to a level's grid and builds levels from text maps. ParseTextLevel
 * fills a local level cell by cell, counting starts and doors, and hands it over only when the
 * whole map is valid, so a failed parse leaves the caller's level as it was.
 */
#include "game/puzzle/rules/rule_level.h"

namespace vardeno::brookmere::rules {

namespace {
const Cell WATER{};
constexpr int32_t WORLD_PAIR = 6;
}  // namespace

const Cell& RuleLevel::At(CellPos p) const {
  // Callers may ask about neighbours beyond the edge without checking first; all such cells share
  // this one constant.
  if (!Inside(p)) return WATER;
  return cells[static_cast<size_t>(p.x + p.y * width)];
}

void RuleLevel::Set(CellPos p, const Cell& c) {
  if (Inside(p)) cells[static_cast<size_t>(p.x + p.y * width)] = c;
}

// Red steps by 1/8, from 0.125 for pair 0 to 0.875 for pair 6, far enough apart that Rgba's
// approximate comparison keeps pairs distinct.
Rgba PairColour(int32_t pair) { return Rgba(static_cast<float>(pair + 1) / 8.0f, 0.5f, 0.25f, 1.0f); }

bool ParseTextLevel(const std::vector<std::string>& rows, RuleLevel* out, std::string* error,
                    const std::vector<EKey>& shapes) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (rows.empty() || rows[0].empty()) return fail("empty map");
  const int32_t w = static_cast<int32_t>(rows[0].size());
  const int32_t h = static_cast<int32_t>(rows.size());
  RuleLevel level(w, h);
  int starts = 0;
  for (int32_t row = 0; row < h; ++row) {
    if (static_cast<int32_t>(rows[static_cast<size_t>(row)].size()) != w) return fail("rows of unequal length");
    for (int32_t x = 0; x < w; ++x) {
      const char ch = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
      // Flips the rows, as y counts from the south: in a map of 3 rows, row 0 gets y = 2.
      const CellPos p{x, h - 1 - row};
      Cell c;
      int32_t pair = -1;
      switch (ch) {
        case '~': c.kind = ECell::Water; break;
        case '.': case ',': c.kind = ECell::Ground; break;
        case 'S': c.kind = ECell::Start; level.start = p; ++starts; break;
        case '#': c.kind = ECell::Obstacle; break;
        case '^': c.kind = ECell::Hill; break;
        case 'T': c.kind = ECell::Tresor; break;
        case 'F': c.kind = ECell::Friend; break;
        case 'w': c.kind = ECell::Key; pair = WORLD_PAIR; break;
        case 'W': c.kind = ECell::Door; pair = WORLD_PAIR; break;
        default:
          if (ch >= 'a' && ch <= 'f') {
            c.kind = ECell::Key;
            pair = ch - 'a';
          } else if (ch >= 'A' && ch <= 'E') {
            c.kind = ECell::Door;
            pair = ch - 'A';
          } else {
            return fail(std::string("unknown map character '") + ch + "' at (" + std::to_string(p.x) + ", " +
                        std::to_string(p.y) + ")");
          }
      }
      if (pair >= 0) {
        c.pair = pair;
        c.colour = PairColour(pair);
        // A short list covers only the first pairs: with two shapes given, pair 2 falls back to
        // shape 2.
        if (pair < static_cast<int32_t>(shapes.size()))
          c.shape = shapes[static_cast<size_t>(pair)];
        else
          c.shape = pair == WORLD_PAIR ? EKey::Circle : static_cast<EKey>(pair);
        if (c.kind == ECell::Door) ++level.doors;
      }
      level.Set(p, c);
    }
  }
  if (starts != 1) return fail(starts == 0 ? "no start cell" : std::to_string(starts) + " start cells");
  *out = std::move(level);
  return true;
}

}  // namespace vardeno::brookmere::rules
