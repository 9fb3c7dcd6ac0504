#pragma once
// One profile per child: up to four, each with its own save (progress, gifts, friends and
// costume choice all live in the save file). The first profile's save is the usual
// PlayerSave/save.sps, so a save made before profiles existed is the first child's; the
// others live beside it, in PlayerSave/profile2/save.sps and so on. The chosen profile is
// kept in the stored preferences under "profile" (0 to PROFILE_COUNT - 1).
//
// Grown-ups add, rename and delete profiles. Each place keeps its picture under
// "profile<N>.picture" (an index into Pictures(), -1 when the place is free) and its name
// under "profile<N>.name"; until a grown-up changes anything, all four places hold a profile
// with the picture of their place. A profile keeps its place, so its save never moves.
//
// Every operation is static and runs on the main thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

  // The pictures a profile can be chosen by: animals and colours, as art paths.
  static const std::vector<const char*>& Pictures();
  static constexpr int32_t NAME_LENGTH = 12;
  // Whether the place holds a profile.
  static bool Exists(int32_t profile);
  static int32_t Count();
  // The profile's picture (an index into Pictures()), -1 when the place is free.
  static int32_t PictureOf(int32_t profile);
  // The art of the profile's picture; empty when the place is free.
  static std::string PictureArtOf(int32_t profile);
  // The name a grown-up gave; empty when none.
  static std::string NameOf(int32_t profile);
  // Adds a profile with the picture in the first free place and returns the place; -1 when
  // every place is taken or the picture is unknown.
  static int32_t Add(int32_t picture, const std::string& name = "");
  // Names the profile (cut to NAME_LENGTH characters).
  static bool Rename(int32_t profile, const std::string& name);
  // Deletes the profile and its save. The last profile cannot be deleted. When the chosen
  // profile goes, the first remaining one is chosen.
  static bool Delete(int32_t profile);
  // Counts every change of the profiles, so that views showing them can follow.
  static int32_t revision();
};

}  // namespace vardeno::brookmere::data
