/*
 * Reads, resets and advances a player save through the game's own PlayerSave state, and never
 * edits the file's bytes itself. UseCatalogue has to run before a command, because the world and
 * level numbers and names are looked up in the GlobalGameSettings instance it settles. Dump and
 * win then load the file through OpenSave, while fresh sets the path itself and resets the state
 * without loading. All of them work on one shared save and one shared catalogue, so a run handles
 * a single file.
 */
#include "tools/save/save_commands.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/storage.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/player_save.h"
#include "game/progress/player_save_format.h"
#include "game/progress/progress_rules.h"
#include "game/tiles/costume_settings.h"

namespace vardeno::brookmere::savetool {

namespace fs = std::filesystem;
using data::EStatus;
using data::GlobalGameSettings;
using data::PlayerSave;

namespace {

// Prints the reason and hands back 2, so that a caller can report and leave in one return
// statement.
int BadArguments(const std::string& message) {
  std::fprintf(stderr, "brookmere-save: %s\n", message.c_str());
  return 2;
}

// The counterpart of BadArguments with status 1, for trouble with the data and not with the
// command line.
int Failed(const std::string& message) {
  std::fprintf(stderr, "brookmere-save: %s\n", message.c_str());
  return 1;
}

// The whole text must be one number: "3" passes, "3a" stops before its end, "-1" converts but is
// below 0, and empty or too large text gives an error code. The value in out may have changed even
// when the result is false, so callers use it only on success.
bool ParseId(const std::string& text, int32_t* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && *out >= 0;
}

int32_t LevelTotal() {
  int32_t total = 0;
  for (int32_t k = 0; k < PlayerSave::WorldCount(); ++k) total += PlayerSave::LevelCount(k);
  return total;
}

// Gives an empty string when the catalogue has no such level, so the progress list can still print
// its line.
std::string LevelName(int32_t world, int32_t level) {
  const data::WorldConfiguration::Level* l = GlobalGameSettings::instance()->level(world, level);
  return l ? l->level.name() : std::string();
}

// Opens FILE as the save: 0 when it was read (or is missing and `missingIsFresh`).
int OpenSave(const std::string& file, bool missingIsFresh) {
  // Comes before the existence test, since exists is also true for a folder.
  if (fs::is_directory(file)) return Failed(file + " is a folder, not a save file");
  bool exists = fs::exists(file);
  if (!exists && !missingIsFresh) return Failed(file + ": no such file");
  // The load below takes no file name and relies on this path, which later saves use too.
  PlayerSave::SetPath(file);
  {
    // The reason is printed below, once; the tool changes nothing in a file it cannot read.
    engine::LogCapture quiet;
    PlayerSave::LoadOrCreat(PlayerSave::EUnreadable::LeaveInPlace);
  }
  // The outcome is read from lastLoadError, where an empty text means that the load worked.
  if (!PlayerSave::lastLoadError().empty())
    return Failed(file + " cannot be read: " + PlayerSave::lastLoadError() + "; nothing was changed");
  return 0;
}

// Reads the state held in memory, so a save has to be opened first. A world the catalogue cannot
// give prints with an empty name.
void PrintProgress() {
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  for (int32_t k = 0; k < PlayerSave::WorldCount(); ++k) {
    data::WorldConfiguration* world = catalogue->world(k);
    std::printf("world %d \"%s\": %s\n", k, world ? world->name.c_str() : "", data::StatusName(PlayerSave::GetWorldStatus(k)).c_str());
    for (int32_t i = 0; i < PlayerSave::LevelCount(k); ++i) {
      std::string line = "  level " + std::to_string(i) + " \"" + LevelName(k, i) + "\": " +
                         data::StatusName(PlayerSave::GetLevelStatus(k, i));
      if (PlayerSave::IsGiftCollected(k, i)) line += ", gift collected";
      if (PlayerSave::IsFriendCollected(k, i)) line += ", friend met";
      std::printf("%s\n", line.c_str());
    }
  }
  // The three entries are head, body and legs, in that order.
  const auto& dress = data::CostumeSettings::PlayerSettings::panoplieSaved;
  std::printf("dress: head %d, body %d, legs %d; inventory notice %s\n", dress[0], dress[1], dress[2],
              data::CostumeSettings::PlayerSettings::isInventoryNotication ? "on" : "off");
  std::printf("intro shown %s, ending shown %s, stamp off %s\n", catalogue->wasIntroductionDisplayed ? "yes" : "no",
              catalogue->wasEndingDisplayed ? "yes" : "no", catalogue->isTimbreDisable ? "yes" : "no");
}

}  // namespace

int UseCatalogue(const std::string& file) {
  // Only problems reach the terminal; the commands print their own results.
  engine::Log::SetMinimumEchoLevel(engine::ELogLevel::Warning);
  // Without a file the existing instance stays in use, and it is only checked for having worlds.
  if (file.empty()) {
    if (GlobalGameSettings::instance()->worldCount() == 0) return Failed("the shipped catalogue has no worlds");
    return 0;
  }
  std::optional<std::string> text = engine::Storage::ReadText(file);
  if (!text || fs::is_directory(file)) return BadArguments("cannot read the catalogue " + file);
  // Exceptions are turned off here, so malformed text gives a discarded value, which the next line
  // refuses together with JSON that is not an object.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return BadArguments(file + " is not a JSON object");
  // The catalogue's own folder goes ahead of the existing roots, which stay in the list. Without
  // absolute, a bare "worlds.json" would have an empty parent path; with it, the parent is the
  // working folder.
  std::vector<fs::path> roots{fs::absolute(file).parent_path()};
  for (const fs::path& r : engine::Resources::Roots()) roots.push_back(r);
  engine::Resources::SetRoots(roots);
  auto* catalogue = engine::Resources::CreateInstance<GlobalGameSettings>();
  catalogue->name = GlobalGameSettings::RESOURCE_NAME;
  // JSON of the wrong shape can throw while it is read; that is turned into a message and status
  // 2.
  try {
    catalogue->Read(json);
  } catch (const std::exception& e) {
    return BadArguments(file + " is not a catalogue: " + e.what());
  }
  if (catalogue->worldCount() == 0) return BadArguments(file + " has no worlds");
  // Installed last, so a catalogue that could not be read or has no worlds never becomes the
  // current one.
  GlobalGameSettings::SetInstance(catalogue);
  return 0;
}

// Uses the file twice: loaded as the game does, for the progress list, and as raw bytes, for the
// list of stored members.
int RunDump(const std::vector<std::string>& args) {
  if (args.size() != 1) return BadArguments("dump takes one save file");
  const std::string& file = args[0];
  // A missing file is an error here, because there would be nothing to show.
  if (int status = OpenSave(file, false)) return status;
  std::optional<std::vector<uint8_t>> bytes = engine::Storage::ReadFile(file);
  if (!bytes) return Failed(file + " cannot be read");
  auto members = data::save_format::ListMembers(*bytes);
  if (!members) return Failed(file + " cannot be read: " + members.error());

  // The first pass finds the longest name and type, so that the columns line up: names of 4 and 9
  // characters both get 9.
  size_t width = 0, typeWidth = 0;
  for (const auto& m : *members) {
    width = std::max(width, m.name.size());
    typeWidth = std::max(typeWidth, m.type.size());
  }
  std::printf("%s: %s, %zu members, %zu bytes\n", file.c_str(), data::save_format::CLASS_NAME, members->size(),
              bytes->size());
  // The "*" widths in printf take an int, hence the casts from size_t.
  for (const auto& m : *members)
    std::printf("  %-*s  %-*s  %s\n", static_cast<int>(width), m.name.c_str(), static_cast<int>(typeWidth),
                m.type.c_str(), m.value.c_str());
  std::printf("\n");
  PrintProgress();
  return 0;
}

// The old content is never loaded, so a file that cannot be read as a save can still be replaced
// by a fresh one.
int RunFresh(const std::vector<std::string>& args) {
  if (args.size() != 1) return BadArguments("fresh takes one save file");
  const std::string& file = args[0];
  if (fs::is_directory(file)) return Failed(file + " is a folder, not a save file");
  PlayerSave::SetPath(file);
  PlayerSave::WipeAndReset();
  if (!PlayerSave::Save()) return Failed(file + " cannot be written");
  std::printf("%s: fresh save for %d worlds, %d levels\n", file.c_str(), PlayerSave::WorldCount(), LevelTotal());
  return 0;
}

// The arguments and both numbers are checked against the catalogue before the save is opened, so a
// mistyped world or level leaves the file alone. The win is then recorded with the game's progress
// rules in three steps, and the outcome is printed.
int RunWin(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool gift = false, friendMet = false;
  for (const std::string& a : args) {
    // Options may stand anywhere among the positional words. A word that starts with "-" and is
    // longer than that is refused as unknown, so "-1" is reported as an option and not as a
    // number.
    if (a == "--gift")
      gift = true;
    else if (a == "--friend")
      friendMet = true;
    else if (a.size() > 1 && a[0] == '-')
      return BadArguments("unknown option '" + a + "' for win");
    else
      positional.push_back(a);
  }
  if (positional.size() != 3) return BadArguments("win takes FILE WORLD LEVEL [--gift] [--friend]");
  const std::string& file = positional[0];
  int32_t world = 0, level = 0;
  if (!ParseId(positional[1], &world)) return BadArguments("WORLD must be a world number, not '" + positional[1] + "'");
  if (!ParseId(positional[2], &level)) return BadArguments("LEVEL must be a level number, not '" + positional[2] + "'");
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  // ParseId has already refused negative numbers, so only the upper end is left to test. With 3
  // worlds, 3 is refused and the message offers 0 to 2.
  if (world >= catalogue->worldCount()) {
    return BadArguments("world " + std::to_string(world) + " is not in the catalogue (worlds 0 to " +
                        std::to_string(catalogue->worldCount() - 1) + ")");
  }
  // Must follow the world check, because the world is used here without a test for null.
  int32_t levels = catalogue->world(world)->levelCount();
  if (level >= levels) {
    return BadArguments("world " + std::to_string(world) + " has no level " + std::to_string(level) + " (levels 0 to " +
                        std::to_string(levels - 1) + ")");
  }
  if (int status = OpenSave(file, true)) return status;
  // Read before the win is recorded, so it shows the status the save came with. A locked level
  // only brings a note, and the win is still recorded.
  if (PlayerSave::GetLevelStatus(world, level) == EStatus::Locked)
    std::printf("note: the level was Locked; the menu would not have offered it\n");

  data::progress::RecordPuzzleSetUp(world);
  // The friend flag comes before the gift flag. Both are bool, so swapping them would compile and
  // record the wrong one.
  if (!data::progress::RecordLevelWon(world, level, friendMet, gift)) return Failed(file + " cannot be written");
  bool saved = true;
  // The return value says what follows the win, so a failed write is reported through saved. It
  // has to be tested before any success is printed.
  data::progress::EAfterWin next = data::progress::RecordAfterWin(world, level, &saved);
  if (!saved) return Failed(file + " cannot be written");

  // The range checks above are what allow this level to be used without a test for null.
  const data::WorldConfiguration::Level* l = catalogue->level(world, level);
  std::string line = "world " + std::to_string(world) + " level " + std::to_string(level) + " \"" + l->level.name() +
                     "\" won";
  // The flags are recorded as given, even for a level that has no friend or no costume piece; the
  // text then says so.
  if (friendMet) line += l->hasFriend() ? ", friend " + l->FriendName() + " met" : ", friend met (the level has none)";
  if (gift) {
    line += l->costume.isDefine()
                ? ", gift " + l->costume.panoplieName + " " + data::PartName(l->costume.part) + " unlocked"
                : ", gift collected (the level gives no costume piece)";
  }
  std::printf("%s\n", line.c_str());
  // Only the NextLevel case looks at level + 1, which is in the same world.
  switch (next) {
    case data::progress::EAfterWin::NextLevel:
      std::printf("level %d is now %s\n", level + 1, data::StatusName(PlayerSave::GetLevelStatus(world, level + 1)).c_str());
      break;
    case data::progress::EAfterWin::Menu:
      std::printf("world %d is %s; the menu follows\n", world, data::StatusName(PlayerSave::GetWorldStatus(world)).c_str());
      break;
    case data::progress::EAfterWin::Ending:
      std::printf("every world is Complet: the ending follows (its flag reaches the file with the next save)\n");
      break;
  }
  std::printf("%s saved\n", file.c_str());
  return 0;
}

}  // namespace vardeno::brookmere::savetool
