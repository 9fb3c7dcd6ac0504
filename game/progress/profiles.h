#pragma once
// One profile per child: up to four, each with its own save (progress, gifts, friends and
// costume choice all live in the save file). The first profile's save is the usual
// PlayerSave/save.sps, so a save made before profiles existed is the first child's; the
// others live beside it, in PlayerSave/profile2/save.sps and so on. The chosen profile is
// kept in the stored preferences under "profile" (0 to PROFILE_COUNT - 1).
//
// Every operation is static and runs on the main thread.
#include <cstdint>
#include <filesystem>

namespace vardeno::brookmere::data {

class Profiles {
 public:
  static constexpr int32_t PROFILE_COUNT = 4;
  static constexpr const char* PREFERENCE_KEY = "profile";

  // The chosen profile from the preferences; a missing or out-of-range value reads as 0.
  static int32_t Selected();
  // Chooses the profile: stores it in the preferences (written at once), points the player
  // save at its file and reads it (or starts it fresh). Out of range: logged, nothing changes.
  static bool Select(int32_t profile);
  // Points the player save at the chosen profile's file; the game calls this once at start,
  // before anything reads the save.
  static void Apply();
  // Where the profile's save lives in the persistent data folder.
  static std::filesystem::path SaveFileOf(int32_t profile);
  // Whether the profile has played yet (its save file exists).
  static bool HasSave(int32_t profile);
};

}  // namespace vardeno::brookmere::data
