// MapData::LoadLevel: a level image becomes the tiles of the grid.
#include <deque>
#include <map>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/puzzle/text_hash.h"
#include "game/tiles/door.h"
#include "game/tiles/friend.h"
#include "game/tiles/ground.h"
#include "game/tiles/hill.h"
#include "game/tiles/key.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/obstacle.h"
#include "game/tiles/start.h"
#include "game/tiles/tresor.h"
#include "game/tiles/water.h"

namespace vardeno::brookmere {

namespace {
// Keeps obstacle numbers far from overflow while still varying between levels.
constexpr int OBSTACLE_START_RANGE = 1 << 20;

// Without a PuzzleManager these helpers report tresors and friends as available and give the
// default names, so a level can be loaded on its own.
bool TresorAvailable() { return PuzzleManager::instance ? PuzzleManager::instance->IsTresorAvailable() : true; }
std::string TresorName() {
  return PuzzleManager::instance ? PuzzleManager::instance->UnQueueTresor() : std::string(PuzzleManager::DEFAULT_TRESOR);
}
bool FriendAvailable() { return PuzzleManager::instance ? PuzzleManager::instance->IsFriendAvailable() : true; }
std::string FriendName() {
  return PuzzleManager::instance ? PuzzleManager::instance->UnQueueFriend() : std::string(PuzzleManager::DEFAULT_FRIEND);
}
}  // namespace

// A false result means the level was refused, but nothing here takes back the tiles and doors
// added before that point, so the caller must not go on with the grid.
bool MapData::LoadLevel(const engine::Texture2D& image, const data::LevelImportSettings& settings) {
  const int W = image.width();
  const int H = image.height();
  std::map<int, EKey> shapes;
  std::deque<data::KeyLink> legend;
  doors.clear();
  // The first two values start at the largest float and the last two at the lowest, so merging by
  // minimum and maximum takes over the first real value.
  _limits = {3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

  // Seeding from the image name gives the same level the same obstacle numbers at each load.
  engine::RandomGenerator rng(TextHash(image.name));
  int n = rng.Range(0, OBSTACLE_START_RANGE);

  // Read before the cells, from the top row down to the first water pixel, because the pairs below
  // draw their shapes from this queue in order. An unknown colour is logged and skipped without
  // ending the legend.
  for (int y = H - 1; y >= 0 && W > 0; --y) {
    engine::Color c = image.GetPixel(W - 1, y);
    if (c == settings.water) break;
    if (const data::KeyLink* k = settings.TryFindShape(c))
      legend.push_back(*k);
    else
      engine::Log::Error("Import Settings wrong: pixel " + std::to_string(W - 1) + ";" + std::to_string(y) +
                         " is not an identify key shape");
  }

  std::vector<engine::Vector2Int> starts;
  // The scan order decides which pair gets which shape: columns from the left, and y upwards from
  // 0 within each. A pair first met in column 2 takes the first legend entry, and one first met in
  // column 5 takes the next.
  for (int x = 0; x <= W - 2; ++x)
    for (int y = 0; y < H; ++y) {
      engine::Color c = image.GetPixel(x, y);
      if (c == settings.water) {
        PushTile(x, y, std::make_unique<tile::Water>());
      } else if (c == settings.ground || c == settings.path) {
        PushTile(x, y, std::make_unique<tile::Ground>());
      } else if (settings.IsObstacle(c)) {
        // Obstacles and hills advance the same counter, so no two of them in a level share a
        // number.
        PushTile(x, y, std::make_unique<tile::Obstacle>(++n));
      } else if (c == settings.hill) {
        PushTile(x, y, std::make_unique<tile::Hill>(++n));
      } else if (settings.IsKeyOrDoor(c)) {
        int id = settings.FindKeyDoorID(c);
        // The first pixel of a pair, key or door, fixes its shape; later pixels with the same id
        // reuse it and take nothing from the legend.
        if (!shapes.count(id)) {
          if (legend.empty()) {
            // More pairs than the legend lists: the level cannot be played.
            engine::Log::Error("Import Settings wrong: pixel " + std::to_string(x) + ";" + std::to_string(y) +
                               " starts a key-and-door pair that the legend does not list (Queue empty)");
            return false;
          }
          shapes[id] = legend.front().keyName;
          legend.pop_front();
        }
        engine::Color colour = settings.FindKeyDoor(c).key;
        if (settings.IsKey(c)) {
          PushTile(x, y, std::make_unique<tile::Key>(shapes[id], colour));
        } else {
          auto door = std::make_unique<tile::Door>(shapes[id], colour);
          // The plain pointer is taken before the move, which leaves door empty. The list doors
          // does not own the tile, so its entries hold just as long as the tile lives.
          tile::Door* raw = door.get();
          PushTile(x, y, std::move(door));
          if (settings.IsDoor(c)) doors.push_back(raw);
        }
      } else if (c == settings.start) {
        PushTile(x, y, std::make_unique<tile::Start>());
        // With several starts the last one scanned would stay here, but such a level is refused
        // below.
        _pathTail = {x, y};
        starts.emplace_back(x, y);
      } else if (c == settings.tresor) {
        // Availability is asked before a name is taken from the queue; when there is none left,
        // the cell becomes plain ground. Friends follow the same pattern.
        if (TresorAvailable())
          PushTile(x, y, std::make_unique<tile::Tresor>(TresorName()));
        else
          PushTile(x, y, std::make_unique<tile::Ground>());
      } else if (c == settings.friend_) {
        if (FriendAvailable())
          PushTile(x, y, std::make_unique<tile::Friend>(FriendName()));
        else
          PushTile(x, y, std::make_unique<tile::Ground>());
      }
    }
  // Without exactly one start the path has nowhere to begin (the head would sit on water).
  if (starts.size() != 1) {
    std::string where;
    for (const engine::Vector2Int& p : starts) where += " " + std::to_string(p.x) + ";" + std::to_string(p.y);
    engine::Log::Error("Level " + image.name + " refused: " +
                       (starts.empty() ? std::string("no start pixel") : std::to_string(starts.size()) + " start pixels at" + where));
    return false;
  }
  return true;
}

}  // namespace vardeno::brookmere
