#pragma once
// Levels written as text maps, one character a cell, rows from north to south:
// '~' water, '.' ground, ',' the second ground colour, 'S' start, '#' obstacle, '^' hill,
// 'T' treasure, 'F' friend, 'a'-'f' keys of the coloured pairs 0-5, 'A'-'E' their doors,
// 'w'/'W' the world-coloured key and door, '?' a colour the table does not name.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/level_import_settings.h"

namespace vardeno::brookmere {

// The colour of one map character; false (with the reason) for a character the table cannot paint.
bool MapCellColour(char c, const data::LevelImportSettings& s, engine::Color* out, std::string* error);
// A grey that the table does not name.
engine::Color UnnamedColour(const data::LevelImportSettings& s);

// The level image of equal-length rows, with the legend column (the shapes from the top
// down, then water) at the east edge. Unknown characters are an error unless lenient, when
// they get a colour the table does not name.
std::shared_ptr<engine::Texture2D> PaintLevelImage(const std::vector<std::string>& rows, const std::vector<EKey>& legend,
                                                   const data::LevelImportSettings& s, std::string* error,
                                                   bool lenient = false);

}  // namespace vardeno::brookmere
