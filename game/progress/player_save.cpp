/*
 * Keeps the progress in one object in memory and moves it to and from the save file. The accessors
 * reach that object through Instance(), which calls LoadOrCreat when there is none; that takes the
 * object Load read or, failing that, the one Fresh built. The costume choice and the catalogue
 * flags live in statics of other classes: Load and Fresh set them, and Save gathers them again for
 * the file. Status setters end in Save, which a live SaveBatch turns into a note for later, while
 * the gift and friend setters change memory only and rely on a later Save.
 */
#include "game/progress/player_save.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/render/sprite.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/player_save_format.h"
#include "game/progress/puzzle_settings.h"
#include "game/tiles/costume_settings.h"
#include "toolkit/framework/engine_reset.h"

namespace vardeno::brookmere::data {

namespace {

struct PathState {
  // The default path, cached by path(); empty means not computed yet.
  std::string path;
  // Wins over the default path while it is not empty. Forget() leaves it in place, so a file
  // chosen with SetPath outlives an engine reset.
  std::string overridden;
  std::string lastLoadError;
};

// A static inside the function is built on the first call, so code run by static initialisers
// elsewhere can use it whatever the initialisation order.
PathState& State() {
  static PathState s;
  return s;
}

// A test or tool that resets the engine starts a new run: the object goes with it, and the
// path is computed again from the data folder then in use.
[[maybe_unused]] const bool RESET_HOOKED = (tools::OnEngineReset([] { PlayerSave::Forget(); }), true);

// A negative level leaves the level out: Where(2, -1) gives "world 2", Where(2, 5) gives "world 2
// level 5".
std::string Where(int32_t world, int32_t level) {
  return "world " + std::to_string(world) + (level >= 0 ? " level " + std::to_string(level) : std::string());
}

}  // namespace

std::unique_ptr<PlayerSave> PlayerSave::_instance;

std::string StatusName(EStatus status) {
  switch (status) {
    case EStatus::Locked: return "Locked";
    case EStatus::Available: return "Available";
    case EStatus::OnGoing: return "OnGoing";
    case EStatus::Complet: return "Complet";
  }
  // Reached for a number outside the enum, such as 1, which gives "1".
  return std::to_string(static_cast<int32_t>(status));
}

const std::string& PlayerSave::path() {
  PathState& s = State();
  if (!s.overridden.empty()) return s.overridden;
  // SAVE_PATH brings both slashes, so a data folder "/data" gives "/data/PlayerSave/save.sps".
  if (s.path.empty()) s.path = engine::Storage::PersistentDataPath().string() + SAVE_PATH + SAVE_FILE;
  return s.path;
}

void PlayerSave::SetPath(const std::string& file) {
  // The object belongs to the old file. Were it kept, the next Save would write that progress into
  // the new one.
  _instance.reset();
  State().overridden = file;
  State().lastLoadError.clear();
}

void PlayerSave::Forget() {
  _instance.reset();
  State().path.clear();
  State().lastLoadError.clear();
}

const std::string& PlayerSave::lastLoadError() { return State().lastLoadError; }

bool PlayerSave::isLoaded() { return _instance != nullptr; }

// Builds the start state from the catalogue: each world is open, its first level is Available and
// the other levels stay Locked by default. The result is neither installed nor written here; the
// caller does the first, a later Save the second.
std::unique_ptr<PlayerSave> PlayerSave::Fresh() {
  std::unique_ptr<PlayerSave> save(new PlayerSave());
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  save->data.resize(static_cast<size_t>(catalogue->worldCount()));
  for (int32_t k = 0; k < catalogue->worldCount(); ++k) {
    World& world = save->data[static_cast<size_t>(k)];
    world.status = EStatus::Available;
    WorldConfiguration* config = catalogue->world(k);
    // A world without a configuration gets no levels but keeps its place, so that indices in data
    // still match catalogue IDs.
    world.levels.resize(config ? static_cast<size_t>(config->levelCount()) : 0);
    if (!world.levels.empty()) world.levels[0].status = EStatus::Available;
  }
  // These flags sit outside the object, so a new object alone would leave the values of the
  // previous progress in force.
  catalogue->wasIntroductionDisplayed = false;
  catalogue->wasEndingDisplayed = false;
  CostumeSettings::PlayerSettings::panoplieSaved = {0, 0, 0};
  return save;
}

// Reads and checks the whole file before it changes any game state: a failure returns with
// _instance, the costume choice and the catalogue flags as they were, and with the reason in
// lastLoadError.
bool PlayerSave::Load() {
  const std::string& file = path();
  State().lastLoadError.clear();
  auto fail = [&](const std::string& reason) {
    State().lastLoadError = reason;
    engine::Log::Error("PlayerSave: cannot read " + file + ": " + reason);
    return false;
  };
  std::error_code ec;
  // The error_code form does not throw. When the size cannot be had, the read below is left to
  // report why.
  auto size = std::filesystem::file_size(file, ec);
  // Checked before the file is read into memory.
  if (!ec && size > save_format::MAX_FILE_BYTES) {
    return fail("the file is " + std::to_string(size) + " bytes; a save is at most " +
                std::to_string(save_format::MAX_FILE_BYTES));
  }
  std::string readError;
  // The limit is passed on as well, because the size may be unknown or the file may have grown
  // since it was measured.
  std::optional<std::vector<uint8_t>> bytes = engine::Storage::ReadFile(file, &readError, save_format::MAX_FILE_BYTES);
  if (!bytes) return fail(readError);

  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  // The file is read against the catalogue's present shape; a world without a configuration counts
  // as 0 levels, as in Fresh().
  std::vector<int32_t> levelsPerWorld;
  for (int32_t k = 0; k < catalogue->worldCount(); ++k) {
    WorldConfiguration* config = catalogue->world(k);
    levelsPerWorld.push_back(config ? config->levelCount() : 0);
  }
  engine::nrbf::Result<save_format::Contents> contents = save_format::Read(*bytes, levelsPerWorld);
  if (!contents) return fail(contents.error());

  std::unique_ptr<PlayerSave> save(new PlayerSave());
  save->data = std::move(contents->data);
  // A set the costume catalogue no longer has (or never had) is worn as the default one.
  const int32_t sets = CostumeSettings::instance()->panoplieCount();
  for (int32_t& index : contents->panoplieSaved) {
    // With 5 sets in the catalogue, index 4 is kept and index 7 becomes 0. Index 0 is the default
    // itself, so it passes without a warning even when the catalogue has no sets.
    if (index < sets || index == 0) continue;
    engine::Log::Warning("PlayerSave: costume set " + std::to_string(index) + " is not in the catalogue; " +
                         "the default set is worn");
    index = 0;
  }
  CostumeSettings::PlayerSettings::panoplieSaved = contents->panoplieSaved;
  CostumeSettings::PlayerSettings::isInventoryNotication = contents->inventory;
  catalogue->wasIntroductionDisplayed = contents->intro;
  catalogue->wasEndingDisplayed = contents->ending;
  catalogue->isTimbreDisable = contents->timbreDisable;
  // The friends list is not in the file; it is rebuilt from the levels' flags. AddFriend is called
  // on the new object directly, since Instance() does not return it yet.
  for (size_t k = 0; k < save->data.size(); ++k)
    for (size_t i = 0; i < save->data[k].levels.size(); ++i)
      if (save->data[k].levels[i].friend_) save->AddFriend(static_cast<int32_t>(k), static_cast<int32_t>(i));
  // Installed before the costume data is rebuilt, so that a query made there through Instance()
  // finds this object and does not start another load.
  _instance = std::move(save);
  CostumeSettings::LoadPlayerData();
  return true;
}

void PlayerSave::LoadOrCreat(EUnreadable unreadable) {
  State().lastLoadError.clear();
  bool loaded = false;
  // The order of the conditions matters: without a file there is no load attempt, and Load() runs
  // inside the condition so that only a file that failed to load is moved aside.
  if (Exist() && !(loaded = Load()) && unreadable == EUnreadable::KeepAside) {
    // Moved out of the way so that the fresh save written next does not overwrite the progress
    // it may still hold.
    std::string error;
    if (engine::Storage::KeepAside(path(), &error))
      engine::Log::Warning("PlayerSave: the unreadable save is kept as " + path() + ".damaged");
    else
      engine::Log::Error("PlayerSave: " + error);
  }
  // Either branch leaves _instance set, which Instance() depends on. After a failed load
  // lastLoadError keeps its reason although a fresh object is in use.
  if (!loaded) _instance = Fresh();
  CostumeSettings::LoadPlayerData();
}

// The first access may read the disk and even rename an unreadable file, as it uses KeepAside. A
// tool that must leave the file in place has to call LoadOrCreat(LeaveInPlace) first.
PlayerSave* PlayerSave::Instance() {
  if (!_instance) LoadOrCreat();
  return _instance.get();
}

bool PlayerSave::Exist() { return engine::Storage::Exists(path()); }

PlayerSave::SaveBatch::SaveBatch() { ++_batchDepth; }

// The result of this write is dropped; a caller that needs to know whether it succeeded calls
// Commit() itself.
PlayerSave::SaveBatch::~SaveBatch() {
  if (!_committed) Commit();
}

bool PlayerSave::SaveBatch::Commit() {
  if (_committed) return true;
  // Marks this batch as done, so that a second Commit or the destructor does not lower the depth
  // again.
  _committed = true;
  // Batches nest: with two held, the inner Commit takes the depth from 2 to 1 and writes nothing,
  // and the outer one takes it to 0 and writes. The depth has to fall before Save() is called, or
  // Save() would only note itself as pending again.
  if (--_batchDepth > 0) return true;
  if (!_batchPending) return true;
  _batchPending = false;
  return Save();
}

// Inside a batch true means only that the save was noted; the outcome of the write comes from the
// outermost Commit.
bool PlayerSave::Save() {
  if (_batchDepth > 0) {
    _batchPending = true;
    return true;
  }
  PlayerSave* save = Instance();
  const std::string& file = path();
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  save_format::Contents contents;
  // Only the worlds and levels are taken from the object. The last-world fields and the friends
  // list are not written, so a load starts the former at their defaults.
  contents.data = save->data;
  contents.panoplieSaved = CostumeSettings::PlayerSettings::panoplieSaved;
  contents.inventory = CostumeSettings::PlayerSettings::isInventoryNotication;
  contents.intro = catalogue->wasIntroductionDisplayed;
  contents.ending = catalogue->wasEndingDisplayed;
  contents.timbreDisable = catalogue->isTimbreDisable;
  engine::nrbf::Result<std::vector<uint8_t>> bytes = save_format::Write(contents);
  if (!bytes) {
    engine::Log::Error("PlayerSave: cannot write " + file + ": " + bytes.error());
    return false;
  }
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // The parent is empty for a bare file name given to SetPath; there is no folder to make then.
  if (!folder.empty() && !engine::Storage::Exists(folder) && !engine::Storage::CreateDirectory(folder)) {
    engine::Log::Error("PlayerSave: cannot write " + file + ": the folder " + folder.string() + " cannot be made");
    return false;
  }
  std::string error;
  if (!engine::Storage::WriteFileAtomic(file, bytes->data(), bytes->size(), &error)) {
    engine::Log::Error("PlayerSave: cannot write " + file + ": " + error);
    return false;
  }
  return true;
}

// A later Save() writes the object in memory back to the same path.
void PlayerSave::Wipe() {
  if (Exist()) engine::Storage::DeleteFile(path());
}

// The file goes first: with none to find, LoadOrCreat takes the Fresh() branch. Nothing is on disk
// again until the next Save().
void PlayerSave::WipeAndReset() {
  Wipe();
  _instance.reset();
  LoadOrCreat();
}

// The pointer leads into the object's own vector, so it must not be kept across SetPath, Forget,
// WipeAndReset or a new load. The operation name serves only the log line.
PlayerSave::World* PlayerSave::FindWorld(int32_t world, const char* operation) {
  PlayerSave* save = Instance();
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (world < 0 || static_cast<size_t>(world) >= save->data.size()) {
    engine::Log::Error(std::string("PlayerSave.") + operation + ": no " + Where(world, -1) + " in the save");
    return nullptr;
  }
  return &save->data[static_cast<size_t>(world)];
}

PlayerSave::Level* PlayerSave::FindLevel(int32_t world, int32_t level, const char* operation) {
  World* w = FindWorld(world, operation);
  // FindWorld has already logged the bad world, so one mistake gives one log line.
  if (!w) return nullptr;
  if (level < 0 || static_cast<size_t>(level) >= w->levels.size()) {
    engine::Log::Error(std::string("PlayerSave.") + operation + ": no " + Where(world, level) + " in the save");
    return nullptr;
  }
  return &w->levels[static_cast<size_t>(level)];
}

EStatus PlayerSave::GetWorldStatus(int32_t world) {
  World* w = FindWorld(world, "GetWorldStatus");
  return w ? w->status : EStatus::Locked;
}

bool PlayerSave::SetNewWorldStatus(int32_t world, EStatus status) {
  World* w = FindWorld(world, "SetNewWorldStatus");
  if (!w) return false;
  w->status = status;
  return Save();
}

EStatus PlayerSave::GetLevelStatus(int32_t world, int32_t level) {
  Level* l = FindLevel(world, level, "GetLevelStatus");
  return l ? l->status : EStatus::Locked;
}

bool PlayerSave::SetLevelStatus(int32_t world, int32_t level, EStatus status) {
  Level* l = FindLevel(world, level, "SetLevelStatus");
  if (!l) return false;
  l->status = status;
  return Save();
}

int32_t PlayerSave::WorldCount() { return static_cast<int32_t>(Instance()->data.size()); }

int32_t PlayerSave::LevelCount(int32_t world) {
  World* w = FindWorld(world, "LevelCount");
  return w ? static_cast<int32_t>(w->levels.size()) : 0;
}

bool PlayerSave::IsGiftCollected(int32_t world, int32_t level) {
  Level* l = FindLevel(world, level, "IsGiftCollected");
  return l && l->gift;
}

void PlayerSave::SetGiftCollected(int32_t world, int32_t level) {
  if (Level* l = FindLevel(world, level, "SetGiftCollected")) l->gift = true;
}

bool PlayerSave::IsFriendCollected(int32_t world, int32_t level) {
  Level* l = FindLevel(world, level, "IsFriendCollected");
  return l && l->friend_;
}

void PlayerSave::SetFriendCollected(int32_t world, int32_t level) {
  Level* l = FindLevel(world, level, "SetFriendCollected");
  if (!l) return;
  // Tested before the flag is set, so that collecting the same friend twice adds its template
  // once.
  if (!l->friend_) Instance()->AddFriend(world, level);
  l->friend_ = true;
}

// Adds nothing when the catalogue lacks the level or the level has no friend template; the level's
// flag is independent of that, so the list can be shorter than the number of flags set.
void PlayerSave::AddFriend(int32_t world, int32_t level) {
  const WorldConfiguration::Level* config = GlobalGameSettings::instance()->level(world, level);
  if (!config) return;
  if (engine::GameObject* friendTemplate = config->friend_.Get()) friends.emplace_back(friendTemplate);
}

std::vector<engine::GameObject*> PlayerSave::GetFriendsCollected() {
  std::vector<engine::GameObject*> out;
  for (const engine::Ref<engine::GameObject>& f : Instance()->friends)
    if (f) out.push_back(f.Get());
  return out;
}

std::shared_ptr<engine::Sprite> PlayerSave::GetGiftSpriteByLevel(int32_t /*world*/, int32_t level) {
  if (PuzzleSettings::isFromSingleLevel) return nullptr;
  WorldConfiguration* config = PuzzleSettings::configuration.Get();
  const WorldConfiguration::Level* l = config ? config->level(level) : nullptr;
  if (!l) return nullptr;
  // The body piece has a picture of its own for the inventory; other parts use the one they are
  // worn with.
  EPart part = l->costume.part == EPart::Body ? EPart::BodyInventory : l->costume.part;
  return CostumeSettings::PlayerSettings::GetSprite(l->costume.panoplieName, part);
}

// Shares its field with SetWorldComplet but leaves isLastLevelWin alone; that flag is what marks
// the stored world as completed.
void PlayerSave::SetWorldPlayed(int32_t world) { Instance()->worldIDLastWin = world; }

void PlayerSave::SetWorldComplet(int32_t world) {
  PlayerSave* save = Instance();
  save->isLastLevelWin = true;
  save->worldIDLastWin = world;
}

bool PlayerSave::IsWorldIDLastWin(int32_t world) {
  // After SetWorldComplet(2) this is true for world 2 alone, until ResetLastLevelWin() clears the
  // flag. The ID itself stays for LastWorldPlayedId().
  PlayerSave* save = Instance();
  return save->isLastLevelWin && world == save->worldIDLastWin;
}

int32_t PlayerSave::LastWorldPlayedId() { return Instance()->worldIDLastWin; }

void PlayerSave::ResetLastLevelWin() { Instance()->isLastLevelWin = false; }

}  // namespace vardeno::brookmere::data
