#pragma once
// The save file: one object graph in the .NET binary format (see engine/serialization)
// holding one instance of "Vardeno.Brookmere.Data.PlayerSave" whose members are all
// primitives, in this order (W worlds, L levels in all, N = 8 + W + 3L members):
//   "version"            Int16    always 1
//   for each world k:
//     "~" k              Int16    k + the world's status
//     for each level i of world k (the suffix is k then i in decimal, nothing between):
//       "'" k i          Int16    the level's status (low 16 bits)
//       "`" k i          Boolean  its gift was collected
//       "|" k i          Boolean  its friend was collected
//   "-0", "-1", "-2"     Int16    the costume set worn on the head, body and legs
//   "inventory"          Boolean  a new costume piece waits in the inventory
//   "intro"              Boolean  the introduction was shown
//   "ending"             Boolean  the ending was shown
//   "timbreDisable"      Boolean  the house-ads stamp is off
// Members are read by name, for the worlds and levels the catalogue has now: members of
// worlds or levels it no longer has are ignored; a member it needs that the file lacks makes
// the whole file unreadable, as do a version other than 1, another class or library, a
// member of the wrong kind or one named twice.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/serialization/nrbf_result.h"
#include "game/progress/player_save.h"

namespace vardeno::brookmere::data::save_format {

inline constexpr const char* CLASS_NAME = "Vardeno.Brookmere.Data.PlayerSave";
inline constexpr const char* LIBRARY_NAME =
    "Vardeno.Brookmere, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Member names hold the world ID as one digit.
inline constexpr int MAX_WORLDS = 10;
// A save for ten worlds of a hundred levels is about 20 KB; a bigger file is not a save,
// and is refused before it is read.
inline constexpr size_t MAX_FILE_BYTES = size_t{1} << 20;
// Members (and array elements) the reader accepts in one file.
inline constexpr size_t MAX_VALUES = size_t{1} << 16;

// Everything the file carries.
struct Contents {
  std::vector<PlayerSave::World> data;
  std::array<int32_t, 3> panoplieSaved{0, 0, 0};
  bool inventory = false;
  bool intro = false;
  bool ending = false;
  bool timbreDisable = false;
};

std::string WorldMember(int world);
std::string LevelStatusMember(int world, int level);
std::string GiftMember(int world, int level);
std::string FriendMember(int world, int level);

// The file's bytes; fails for more than MAX_WORLDS worlds.
engine::nrbf::Result<std::vector<uint8_t>> Write(const Contents& contents);
// The contents for a catalogue whose world k has levelsPerWorld[k] levels, or why the bytes
// cannot be read as such a save.
engine::nrbf::Result<Contents> Read(std::span<const uint8_t> bytes, const std::vector<int32_t>& levelsPerWorld);

struct MemberText {
  std::string name;
  std::string type;
  std::string value;
};
// Every member of the file's object in file order, or why the bytes hold no such object.
engine::nrbf::Result<std::vector<MemberText>> ListMembers(std::span<const uint8_t> bytes);

}  // namespace vardeno::brookmere::data::save_format
