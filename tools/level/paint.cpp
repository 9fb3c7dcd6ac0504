/*
 * Turns a text map into a PNG with one pixel per cell. RunPaint reads the text, ParseMap checks it
 * and splits it into legend and rows, and each character is then given its colour from the game's
 * table and put into an RGBA buffer. One more column at the right carries the legend. The output
 * is written last, so a rejected map never touches the output file.
 */
#include "tools/level/paint.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>

#include <stb/stb_image_write.h>

#include "engine/core/resources.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/level_map.h"

namespace vardeno::brookmere::tools {

namespace {

using data::KeyLink;
using data::LevelImportSettings;

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Clamps each channel to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1
// gives 255.
Rgba ToBytes(const engine::Color& c) {
  auto b = [](float v) {
    float x = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(x * 255.0f + 0.5f);
  };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Relies on the EKey values running from 0 to KEY_SHAPE_COUNT - 1 without gaps.
std::string ShapeList() {
  std::string out;
  for (int i = 0; i < KEY_SHAPE_COUNT; ++i) out += (i ? " " : "") + KeyName(static_cast<EKey>(i));
  return out;
}

struct Map {
  // Entry r is the shape painted at the end of row r, counted from the top.
  std::vector<EKey> legend;
  std::vector<std::string> rows;
  int firstRowLine = 1;  // line number of the first row in the file
};

// Fills `map` from the text; false with a message naming the line on a bad map.
bool ParseMap(const std::string& text, Map* map, std::string* error) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // RunPaint opens the file in binary mode, so the '\r' of Windows line ends arrives here and
    // would otherwise be refused as an unknown cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();

  size_t first = 0;
  static const std::string LEGEND = "legend:";
  if (!lines.empty() && lines[0].compare(0, LEGEND.size(), LEGEND) == 0) {
    std::istringstream words(lines[0].substr(LEGEND.size()));
    for (std::string w; words >> w;) {
      EKey k;
      if (!ParseKey(w, &k)) {
        *error = "line 1: unknown legend shape \"" + w + "\" (shapes: " + ShapeList() + ")";
        return false;
      }
      map->legend.push_back(k);
    }
    first = 1;
  }
  map->firstRowLine = static_cast<int>(first) + 1;
  if (first >= lines.size()) {
    *error = "the map has no rows";
    return false;
  }
  // A character added here also needs a colour from MapCellColour, which RunPaint asks for every
  // cell.
  static const std::string CELLS = "~.,S#^TFabcdefABCDEFwW?";
  for (size_t i = first; i < lines.size(); ++i) {
    const std::string& row = lines[i];
    const size_t lineNo = i + 1;
    if (row.empty()) {
      *error = "line " + std::to_string(lineNo) + ": empty row";
      return false;
    }
    // All rows must match the first one, because RunPaint takes the image width from it alone.
    if (!map->rows.empty() && row.size() != map->rows.front().size()) {
      *error = "line " + std::to_string(lineNo) + ": row of " + std::to_string(row.size()) +
               " cells, the first row has " + std::to_string(map->rows.front().size());
      return false;
    }
    for (size_t col = 0; col < row.size(); ++col)
      if (CELLS.find(row[col]) == std::string::npos) {
        *error = "line " + std::to_string(lineNo) + ", column " + std::to_string(col + 1) + ": unknown cell '" +
                 std::string(1, row[col]) + "' (cells: " + CELLS + ")";
        return false;
      }
    map->rows.push_back(row);
  }
  size_t starts = 0;
  for (const std::string& row : map->rows)
    for (char c : row) starts += c == 'S' ? 1 : 0;
  if (starts != 1) {
    *error = starts == 0 ? std::string("the map has no start cell 'S'") : "the map has " + std::to_string(starts) + " start cells 'S'";
    return false;
  }
  // Each shape needs a row of its own in the legend column, so surplus shapes would have no pixel.
  if (map->legend.size() > map->rows.size()) {
    *error = "the legend lists " + std::to_string(map->legend.size()) + " shapes but the map has only " +
             std::to_string(map->rows.size()) + " rows";
    return false;
  }
  return true;
}

// Returns the exit code, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "brookmere-level paint: " << message << "\n";
  return 2;
}

// Key-and-door pairs the map uses, to warn when the legend cannot give each a shape.
int PairsUsed(const Map& map) {
  // Slots 0 to 5 are the coloured pairs and slot 6 the world-coloured one. A key and its door
  // share a slot, so 'b' and 'B' together count once; 'F' is left out because it is the friend.
  bool used[7] = {};
  for (const std::string& row : map.rows)
    for (char c : row) {
      if (c >= 'a' && c <= 'f') used[c - 'a'] = true;
      if (c >= 'A' && c <= 'E') used[c - 'A'] = true;
      if (c == 'w' || c == 'W') used[6] = true;
    }
  int n = 0;
  for (bool u : used) n += u ? 1 : 0;
  return n;
}

}  // namespace

int RunPaint(const std::vector<std::string>& args) {
  if (args.size() != 2) return Fail("usage: brookmere-level paint MAP.txt OUT.png");
  const std::string& mapPath = args[0];
  const std::string& outPath = args[1];

  std::ifstream file(mapPath, std::ios::binary);
  if (!file) return Fail("cannot read map \"" + mapPath + "\"");
  std::ostringstream text;
  text << file.rdbuf();

  Map map;
  std::string error;
  if (!ParseMap(text.str(), &map, &error)) return Fail(mapPath + ": " + error);

  auto* settings = engine::Resources::Load<LevelImportSettings>(LevelImportSettings::RESOURCE_PATH);
  if (!settings)
    return Fail(std::string("no colour table at \"") + LevelImportSettings::RESOURCE_PATH + "\" in the content folders");

  // front() is valid because ParseMap refuses a map without rows.
  const int cells = static_cast<int>(map.rows.front().size());
  const int width = cells + 1;
  const int height = static_cast<int>(map.rows.size());
  // stb writes rows from the top, as the map reads.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  auto put = [&](int x, int rowFromTop, const engine::Color& c) {
    Rgba b = ToBytes(c);
    // Four bytes a pixel, row after row: in an image 11 wide, x = 2 in row 1 starts at byte (11 +
    // 2) * 4 = 52.
    uint8_t* p = &pixels[(static_cast<size_t>(rowFromTop) * width + x) * 4];
    p[0] = b.r;
    p[1] = b.g;
    p[2] = b.b;
    p[3] = b.a;
  };
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < cells; ++x) {
      engine::Color c;
      if (!MapCellColour(map.rows[r][x], *settings, &c, &error))
        return Fail(mapPath + ": line " + std::to_string(r + map.firstRowLine) + ": " + error);
      put(x, r, c);
    }
    // Rows below the last legend shape get water in the extra column.
    if (r < static_cast<int>(map.legend.size())) {
      const KeyLink* link = nullptr;
      // The search runs through the whole table, so if a shape is listed twice the last entry
      // gives the colour.
      for (const auto& k : settings->keysShape)
        if (k.keyName == map.legend[r]) link = &k;
      if (!link) return Fail("the colour table has no legend colour for " + KeyName(map.legend[r]));
      put(cells, r, link->colorCode);
    } else {
      put(cells, r, settings->water);
    }
  }

  // Only a warning: a map using pairs a and w with one legend shape has 2 > 1, yet its picture is
  // still written.
  if (PairsUsed(map) > static_cast<int>(map.legend.size()))
    std::cerr << "brookmere-level paint: warning: " << mapPath << " uses " << PairsUsed(map)
              << " key-and-door pairs but its legend lists " << map.legend.size() << " shapes\n";

  // The last argument is the length of a row in bytes; the buffer has no padding between rows.
  if (!stbi_write_png(outPath.c_str(), width, height, 4, pixels.data(), width * 4))
    return Fail("cannot write \"" + outPath + "\"");
  std::cout << "painted " << outPath << " (" << width << " x " << height << ")\n";
  return 0;
}

}  // namespace vardeno::brookmere::tools
