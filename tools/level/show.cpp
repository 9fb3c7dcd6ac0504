// brookmere-level show LEVEL.png: the grid as the importer leaves it.
#include <cstdio>
#include <string>

#include "engine/core/core.h"
#include "game/puzzle/level_faults.h"
#include "game/puzzle/map_data.h"
#include "game/tiles/collectible.h"
#include "game/tiles/json_fields.h"
#include "tools/level/commands.h"
#include "tools/level/level_session.h"

namespace vardeno::brookmere::tools {

namespace {

// One character a cell, as the paint tool's maps write them (keys k, doors D).
char CellChar(const tile::ITile* t) {
  // A null tile prints as a blank and a kind missing from this list as '?', so a new tile kind
  // shows up in the grid until it gets its own letter.
  if (!t) return ' ';
  // Copied into a std::string so that the comparisons below compare text and not pointers.
  std::string k = t->KindName();
  if (k == "Water") return '~';
  if (k == "Ground") return '.';
  if (k == "Start") return 'S';
  if (k == "Obstacle") return '#';
  if (k == "Hill") return '^';
  if (k == "Tresor") return 'T';
  if (k == "Friend") return 'F';
  if (k == "Key") return 'k';
  if (k == "Door") return 'D';
  return '?';
}

// The four direction bits add up to the index: north and south give 1 + 4 = 5, all four give 15
// and so 'F'. The & 15 keeps the index inside the sixteen digits.
char MaskDigit(EOrientation m) { return "0123456789ABCDEF"[Bits(m) & 15]; }

}  // namespace

// Returns 2 when the arguments or the files are no good, 1 when the import stopped or a fault was
// found, and 0 otherwise. A stopped import still prints the grid, as far as the map was filled.
int RunShow(const std::vector<std::string>& args) {
  CommandLine cl = CommandLine::Parse(args, {"--world"});
  if (!cl.error.empty() || cl.positional.size() != 1) {
    std::fprintf(stderr, "usage: brookmere-level show LEVEL.png [--world NAME]%s%s\n", cl.error.empty() ? "" : "\n  ",
                 cl.error.c_str());
    return 2;
  }
  // Has to exist before the import, since the import errors printed below are taken from its
  // entries.
  engine::LogCapture log(false);
  auto files = LoadLevelFiles(cl.positional[0], cl.Option("--world", DEFAULT_WORLD), false);
  if (!files) return 2;
  // Set before the import and put back to null before the final return.
  data::WorldSettings::SetCurrent(files->world);
  const engine::Texture2D& img = *files->image;
  MapData map(img.width(), img.height(), nullptr);
  bool ok = map.LoadLevel(img, *files->settings);
  // The water mask grid below reads adjacentMask, so the masks are computed before anything is
  // printed.
  map.ComputeMaskAll();

  std::printf("level %s: %d x %d cells, legend column x = %d\n", img.name.c_str(), img.width(), img.height(),
              img.width() - 1);
  for (const auto& e : log.Entries())
    if (e.level == engine::ELogLevel::Error) std::printf("import error: %s\n", e.message.c_str());
  if (!ok) std::printf("import stopped: the level cannot be played\n");
  // Works from the image and the settings, not from the map, so faults are listed even when the
  // import stopped early.
  const std::vector<LevelFault> faults = FindLevelFaults(img, *files->settings);
  for (const LevelFault& f : faults) std::printf("fault at %s: %s\n", CellText({f.x, f.y}).c_str(), f.what.c_str());
  std::printf("start %s\n", CellText(map.pathTail()).c_str());
  MapLimits l = map.limits();
  // A minimum above the maximum is how the limits say that no land was found.
  if (l.xMin <= l.xMax)
    std::printf("island x %g..%g, y %g..%g\n", l.xMin, l.xMax, l.yMin, l.yMax);
  else
    std::printf("island: no land\n");
  std::printf("doors %d\n", map.doorsQuantity());

  std::printf("\ncells (north at the top; ~ water . ground S start # obstacle ^ hill T treasure F friend k key D door, blank empty):\n");
  // Rows run from the highest y down because north is at the top: an image 10 high prints rows 9
  // to 0.
  for (int y = img.height() - 1; y >= 0; --y) {
    std::printf("%3d  ", y);
    for (int x = 0; x < img.width(); ++x) std::printf("%c", CellChar(map.GetTile(x, y)));
    std::printf("\n");
  }
  std::printf("\nwater masks (hex, N 1 E 2 S 4 W 8; blank for water and empty cells):\n");
  for (int y = img.height() - 1; y >= 0; --y) {
    std::printf("%3d  ", y);
    for (int x = 0; x < img.width(); ++x) {
      const tile::Ground* g = map.GetGround(x, y);
      std::printf("%c", g ? MaskDigit(g->adjacentMask) : ' ');
    }
    std::printf("\n");
  }
  std::printf("\nkeys and doors:\n");
  // Going by column first lists the cells by x, then by y. The cast gives null for empty cells and
  // for tiles without a key colour, which skips them.
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (auto* kc = dynamic_cast<const tile::KeyColor*>(map.GetTile(x, y)))
        std::printf("  %s %s %s %s\n", CellText({x, y}).c_str(), kc->KindName(), KeyName(kc->eKey).c_str(),
                    data::ColorHex(kc->color).c_str());
  data::WorldSettings::SetCurrent(nullptr);
  return ok && faults.empty() ? 0 : 1;
}

}  // namespace vardeno::brookmere::tools
