/*
 * Keeps the children's profiles as preference keys and steers the one player save between their
 * files. A place counts as taken when PictureOf finds a valid picture index for it, and the other
 * calls build on that test. Select and Apply both go through PointSaveAt, which remembers the file
 * it set last; Select also loads the save, while Apply only points it. Add, Rename, Delete and
 * Select write the preferences at once and raise a shared revision number, which views compare
 * with the one they saw last.
 */
#include "game/progress/profiles.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "game/progress/player_save.h"
#include "toolkit/framework/engine_reset.h"

namespace vardeno::brookmere::data {

namespace {

// The save file the profiles pointed the player save at, so that an engine reset (a new run
// in tests and tools) puts back only what the profiles changed.
std::string& Pointed() {
  // Built on first use, so it is ready whatever order the program's statics are set up in.
  static std::string file;
  return file;
}

[[maybe_unused]] const bool RESET_HOOKED = (tools::OnEngineReset([] {
                                              // A path that something else has set since is left
                                              // alone; only the one put in place here is undone.
                                              if (!Pointed().empty() && PlayerSave::path() == Pointed())
                                                PlayerSave::SetPath("");
                                              Pointed().clear();
                                            }),
                                            true);

void PointSaveAt(int32_t profile) {
  // The first profile keeps the save's own default place, computed by the save itself.
  const std::string file = profile == 0 ? std::string() : Profiles::SaveFileOf(profile).string();
  // Choosing the profile already in play must not drop its loaded progress, so a loaded save that
  // points at the right file stays as it is.
  if (PlayerSave::isLoaded() && Pointed() == file) return;
  PlayerSave::SetPath(file);
  Pointed() = file;
}

int32_t& Revision() {
  static int32_t revision = 0;
  return revision;
}

// Places count from 0 but keys from 1: place 0 with "picture" gives "profile1.picture".
std::string Key(int32_t profile, const char* field) { return "profile" + std::to_string(profile + 1) + "." + field; }

bool InRange(int32_t profile) { return profile >= 0 && profile < Profiles::PROFILE_COUNT; }

}  // namespace

const std::vector<const char*>& Profiles::Pictures() {
  // The first four are the places' own pictures.
  static const std::vector<const char*> pictures = {"Art/Menu/Profiles/Fox",  "Art/Menu/Profiles/Frog",
                                                    "Art/Menu/Profiles/Cat",  "Art/Menu/Profiles/Chick",
                                                    "Art/Menu/Profiles/Blue", "Art/Menu/Profiles/Pink"};
  return pictures;
}

int32_t Profiles::PictureOf(int32_t profile) {
  if (!InRange(profile)) return -1;
  // A key never written reads as the place's own number, so untouched place 2 shows picture 2. A
  // stored -1, or an index past the end of the list such as 6 of 6, makes the place free.
  const int32_t picture = engine::Preferences::GetInt(Key(profile, "picture"), profile);
  return picture >= 0 && picture < static_cast<int32_t>(Pictures().size()) ? picture : -1;
}

std::string Profiles::PictureArtOf(int32_t profile) {
  const int32_t picture = PictureOf(profile);
  return picture < 0 ? std::string() : std::string(Pictures()[static_cast<size_t>(picture)]);
}

bool Profiles::Exists(int32_t profile) { return PictureOf(profile) >= 0; }

int32_t Profiles::Count() {
  int32_t n = 0;
  for (int32_t p = 0; p < PROFILE_COUNT; ++p) n += Exists(p) ? 1 : 0;
  return n;
}

std::string Profiles::NameOf(int32_t profile) {
  return Exists(profile) ? engine::Preferences::GetString(Key(profile, "name")) : std::string();
}

int32_t Profiles::Add(int32_t picture, const std::string& name) {
  if (picture < 0 || picture >= static_cast<int32_t>(Pictures().size())) {
    engine::Log::Error("Profiles: no picture " + std::to_string(picture));
    return -1;
  }
  // The lowest free place wins: with places 0 and 2 taken, the new profile goes to 1.
  for (int32_t p = 0; p < PROFILE_COUNT; ++p) {
    if (Exists(p)) continue;
    engine::Preferences::SetInt(Key(p, "picture"), picture);
    engine::Preferences::SetString(Key(p, "name"), name.substr(0, NAME_LENGTH));
    engine::Preferences::Save();
    ++Revision();
    return p;
  }
  engine::Log::Warning("Profiles: every place already holds a profile");
  return -1;
}

bool Profiles::Rename(int32_t profile, const std::string& name) {
  if (!Exists(profile)) return false;
  engine::Preferences::SetString(Key(profile, "name"), name.substr(0, NAME_LENGTH));
  engine::Preferences::Save();
  ++Revision();
  return true;
}

bool Profiles::Delete(int32_t profile) {
  // Refusing below two profiles guarantees that the loop below finds another one to choose.
  if (!Exists(profile) || Count() < 2) return false;
  if (profile == Selected()) {
    for (int32_t p = 0; p < PROFILE_COUNT; ++p)
      if (p != profile && Exists(p)) {
        // The choice moves before any file goes, so the player save already points at another
        // profile's file when this one is deleted.
        Select(p);
        break;
      }
  }
  // The save goes with the profile; the next child in this place starts afresh.
  const std::filesystem::path file = SaveFileOf(profile);
  // The other profiles' folders lie inside the first profile's folder, so here only its own files
  // may go; deleting the folder would take every child's save with it.
  if (profile == 0) {
    engine::Storage::DeleteFile(file);
    engine::Storage::DeleteFile(file.string() + ".damaged");
  } else {
    engine::Storage::DeleteDirectory(file.parent_path());
  }
  // The -1 has to be stored. Removing the key would bring back the default picture, and with it
  // the profile.
  engine::Preferences::SetInt(Key(profile, "picture"), -1);
  engine::Preferences::DeleteKey(Key(profile, "name"));
  engine::Preferences::Save();
  ++Revision();
  engine::Log::Info("Profiles: profile " + std::to_string(profile + 1) + " deleted with its save");
  return true;
}

int32_t Profiles::revision() { return Revision(); }

int32_t Profiles::Selected() {
  const int32_t p = engine::Preferences::GetInt(PREFERENCE_KEY, 0);
  if (InRange(p) && Exists(p)) return p;
  // A deleted or unknown choice falls to the first profile there is.
  for (int32_t q = 0; q < PROFILE_COUNT; ++q)
    if (Exists(q)) return q;
  // Reached only when no place holds a profile.
  return 0;
}

std::filesystem::path Profiles::SaveFileOf(int32_t profile) {
  std::filesystem::path folder = engine::Storage::PersistentDataPath() / "PlayerSave";
  if (profile > 0) folder /= "profile" + std::to_string(profile + 1);
  return folder / PlayerSave::SAVE_FILE;
}

bool Profiles::HasSave(int32_t profile) {
  return profile >= 0 && profile < PROFILE_COUNT && engine::Storage::Exists(SaveFileOf(profile));
}

void Profiles::Apply() { PointSaveAt(Selected()); }

bool Profiles::Select(int32_t profile) {
  if (!InRange(profile) || !Exists(profile)) {
    engine::Log::Error("Profiles: no profile " + std::to_string(profile));
    return false;
  }
  engine::Preferences::SetInt(PREFERENCE_KEY, profile);
  engine::Preferences::Save();
  PointSaveAt(profile);
  // Still loaded here means that the same profile was chosen again, and its progress in memory is
  // kept.
  if (!PlayerSave::isLoaded()) PlayerSave::LoadOrCreat();
  // Raised last, so a view that sees the new number finds the save already switched. Deleting the
  // chosen profile raises it twice, so compare it for difference, not by steps of one.
  ++Revision();
  return true;
}

}  // namespace vardeno::brookmere::data
