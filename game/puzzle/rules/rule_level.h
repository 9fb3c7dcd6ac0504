#pragma once
// An imported level as plain data: the kind of every cell, the start cell and the number
// of doors. The game fills one from the level image; tests and tools write one as a text map.
#include <cstdint>
#include <string>
#include <vector>

#include "game/puzzle/rules/cell_rules.h"

namespace vardeno::brookmere::rules {

struct CellPos {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const CellPos&) const = default;
};

struct RuleLevel {
  int32_t width = 0;
  int32_t height = 0;
  // x + y * width; y counts from the south.
  std::vector<Cell> cells;
  CellPos start{-1, -1};
  int32_t doors = 0;

  RuleLevel() = default;
  RuleLevel(int32_t w, int32_t h) : width(w), height(h), cells(static_cast<size_t>(w * h)) {}

  bool Inside(CellPos p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
  // Water outside the grid.
  const Cell& At(CellPos p) const;
  void Set(CellPos p, const Cell& c);
};

// A level from a text map, rows from north to south: '~' water, '.' and ',' ground, 'S' start,
// '#' obstacle, '^' hill, 'T' treasure, 'F' friend, 'a'-'f' keys and 'A'-'E' doors of pairs
// 0-5, 'w' and 'W' the world pair (pair 6). Pair n has shape `shapes[n]` when given, else
// shape n (the world pair Circle), and a colour of its own. False with the reason for
// another character, unequal rows, or not exactly one start.
bool ParseTextLevel(const std::vector<std::string>& rows, RuleLevel* out, std::string* error,
                    const std::vector<EKey>& shapes = {});

// The colour that the text maps give pair n.
Rgba PairColour(int32_t pair);

}  // namespace vardeno::brookmere::rules
