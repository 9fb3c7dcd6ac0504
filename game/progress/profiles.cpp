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
  static std::string file;
  return file;
}

[[maybe_unused]] const bool RESET_HOOKED = (tools::OnEngineReset([] {
                                              if (!Pointed().empty() && PlayerSave::path() == Pointed())
                                                PlayerSave::SetPath("");
                                              Pointed().clear();
                                            }),
                                            true);

void PointSaveAt(int32_t profile) {
  // The first profile keeps the save's own default place, computed by the save itself.
  const std::string file = profile == 0 ? std::string() : Profiles::SaveFileOf(profile).string();
  if (PlayerSave::isLoaded() && Pointed() == file) return;
  PlayerSave::SetPath(file);
  Pointed() = file;
}

}  // namespace

int32_t Profiles::Selected() {
  const int32_t p = engine::Preferences::GetInt(PREFERENCE_KEY, 0);
  return p >= 0 && p < PROFILE_COUNT ? p : 0;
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
  if (profile < 0 || profile >= PROFILE_COUNT) {
    engine::Log::Error("Profiles: no profile " + std::to_string(profile));
    return false;
  }
  engine::Preferences::SetInt(PREFERENCE_KEY, profile);
  engine::Preferences::Save();
  PointSaveAt(profile);
  if (!PlayerSave::isLoaded()) PlayerSave::LoadOrCreat();
  return true;
}

}  // namespace vardeno::brookmere::data
