#pragma once
// `brookmere-level paint MAP.txt OUT.png`: turns a text map into a level image through the
// game's colour table (Levels/ImportsSettings).
//
// Map format: one character a cell, rows from north (top) to south, all rows the same
// length. An optional first line "legend: SHAPE SHAPE ..." (EKey names, may be empty)
// lists the legend column from the top down; the tool appends that column at the east
// edge, the legend colours first, then water.
//   ~ water   . ground   , path (second ground colour)   S start   # obstacle   ^ hill
//   T treasure   F friend   a-f / A-F key / door of coloured pair 0-5
//   w / W key / door of the world-coloured pair   ? a colour the table does not name
// 'F' is the friend, so pair 5 has a key ('f') but no door character.
#include <string>
#include <vector>

namespace vardeno::brookmere::tools {

// args are the words after "paint". 0 on success; 2 with a message on stderr for a
// missing file, a bad map or a file that cannot be written.
int RunPaint(const std::vector<std::string>& args);

}  // namespace vardeno::brookmere::tools
