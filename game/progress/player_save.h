#pragma once
// The player's progress: a status for every world and level of the catalogue and, for every
// level, whether its gift and its friend were collected. One object, made on first use from
// the save file or fresh, written whole after every status change. The file also carries
// the hero's costume choice and the catalogue's player flags (see player_save_format.h).
//
// Every operation is static and runs on the main thread; world and level arguments are
// catalogue IDs. An ID out of range is logged and reads as Locked / false.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Sprite;
}

namespace vardeno::brookmere::data {

enum class EStatus : int32_t { Locked = 0, Available = 2, OnGoing = 3, Complet = 4 };

// "Locked", "Available", "OnGoing", "Complet"; the decimal number for other values.
std::string StatusName(EStatus status);

class PlayerSave {
 public:
  struct Level {
    EStatus status = EStatus::Locked;
    bool gift = false;
    // `friend` is a keyword here.
    bool friend_ = false;
  };

  struct World {
    std::vector<Level> levels;
    EStatus status = EStatus::Available;
  };

  static constexpr const char* SAVE_PATH = "/PlayerSave/";
  static constexpr const char* SAVE_FILE = "save.sps";
  static constexpr int32_t SAVE_VERSION = 1;

  // The persistent data folder + SAVE_PATH + SAVE_FILE, computed on first use.
  static const std::string& path();
  // Points the save at another file (the save tool); an empty path goes back to the default.
  // Forgets the object in memory.
  static void SetPath(const std::string& file);

  // Loads the file when there is a readable one, else makes a fresh save (not written); an
  // unreadable file is logged and, for the game, renamed to "<file>.damaged" first, so that the
  // next save does not overwrite it unseen. Then rebuilds the costume unlocks from the
  // collected gifts.
  enum class EUnreadable { KeepAside, LeaveInPlace };
  static void LoadOrCreat(EUnreadable unreadable = EUnreadable::KeepAside);
  static bool Exist();
  // Writes the whole save next to the file, flushes it and renames it over the old one, so
  // the file on disk is always the old save or the new one. False (and an error in the log)
  // when it cannot be written.
  static bool Save();
  // While one is held, the setters that save only note that a save is due; Commit (or the
  // end of the scope) writes the whole save once. Lets one change of several fields reach the
  // disk in a single write, so the file never holds half of it.
  class SaveBatch {
   public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    // Writes now when a save is due; the save's result (true when nothing was due).
    bool Commit();

   private:
    bool _committed = false;
  };
  // Deletes the file; the object in memory stays as it is.
  static void Wipe();
  // Deletes the file and starts again from a fresh save.
  static void WipeAndReset();

  static EStatus GetWorldStatus(int32_t world);
  // Sets and saves; the result is the save's.
  static bool SetNewWorldStatus(int32_t world, EStatus status);
  static EStatus GetLevelStatus(int32_t world, int32_t level);
  // Sets and saves; the result is the save's.
  static bool SetLevelStatus(int32_t world, int32_t level, EStatus status);
  static int32_t WorldCount();
  static int32_t LevelCount(int32_t world);
  static bool IsGiftCollected(int32_t world, int32_t level);
  // Does not save.
  static void SetGiftCollected(int32_t world, int32_t level);
  static bool IsFriendCollected(int32_t world, int32_t level);
  // Adds the level's friend template to the collected friends the first time. Does not save.
  static void SetFriendCollected(int32_t world, int32_t level);
  // The templates of the friends collected, in world and level order as read, then in the
  // order collected; a new list the caller may reorder.
  static std::vector<engine::GameObject*> GetFriendsCollected();
  // The picture of the gift the level of the world being played gives (the world argument is
  // not used); none in single-level play.
  static std::shared_ptr<engine::Sprite> GetGiftSpriteByLevel(int32_t world, int32_t level);
  static void SetWorldPlayed(int32_t world);
  static void SetWorldComplet(int32_t world);
  // A world was just completed and it is this one.
  static bool IsWorldIDLastWin(int32_t world);
  static int32_t LastWorldPlayedId();
  static void ResetLastLevelWin();

  // 0, 2, 3 and 4 stay as they are; any other value becomes Available.
  static EStatus StictEnum(int32_t value) {
    switch (value) {
      case 0:
      case 2:
      case 3:
      case 4: return static_cast<EStatus>(value);
      default: return EStatus::Available;
    }
  }

  // Why the last load found the file unreadable; empty after a good load or a fresh save.
  static const std::string& lastLoadError();
  // Whether the object exists yet.
  static bool isLoaded();
  // Drops the object in memory and the computed path (engine reset).
  static void Forget();

 private:
  PlayerSave() = default;
  static PlayerSave* Instance();
  static std::unique_ptr<PlayerSave> Fresh();
  static bool Load();
  // Null (and an error in the log) when the IDs are not in the save.
  static World* FindWorld(int32_t world, const char* operation);
  static Level* FindLevel(int32_t world, int32_t level, const char* operation);
  void AddFriend(int32_t world, int32_t level);

  std::vector<engine::Ref<engine::GameObject>> friends;
  std::vector<World> data;
  bool isLastLevelWin = false;
  int32_t worldIDLastWin = 0;

  static std::unique_ptr<PlayerSave> _instance;
  static inline int _batchDepth = 0;
  static inline bool _batchPending = false;
};

}  // namespace vardeno::brookmere::data
