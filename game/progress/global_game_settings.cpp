/*
 * Reads the world catalogue from JSON and hands out one shared copy of it. Read fills the world
 * list, loading the configurations given by path and building the inline ones, and its errors name
 * the entry at fault. The lookups check their range against that list. instance() fills the held
 * reference on demand, and SetInstance replaces it.
 */
#include "game/progress/global_game_settings.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/tiles/json_fields.h"

namespace vardeno::brookmere::data {

namespace {

// A function static is built on first use, so the catalogue can be asked for while other statics
// are still being set up.
engine::Ref<GlobalGameSettings>& Held() {
  static engine::Ref<GlobalGameSettings> held;
  return held;
}

}  // namespace

void GlobalGameSettings::Read(const nlohmann::json& data) {
  worlds.clear();
  auto list = data.find("worlds");
  if (list != data.end()) {
    if (!list->is_array()) throw std::runtime_error("worlds: must be a list");
    for (size_t i = 0; i < list->size(); ++i) {
      const nlohmann::json& entry = (*list)[i];
      std::string where = "worlds[" + std::to_string(i) + "]";
      WorldConfiguration* world = nullptr;
      if (entry.is_string()) {
        world = engine::Resources::Load<WorldConfiguration>(entry.get<std::string>());
        if (!world) throw std::runtime_error(where + ": no world configuration \"" + entry.get<std::string>() + "\"");
      } else if (entry.is_object()) {
        world = engine::Resources::CreateInstance<WorldConfiguration>();
        // In a catalogue named "Main", an unnamed inline world at index 2 is called "Main
        // worlds[2]".
        world->name = StringOr(entry, "name", name + " " + where);
        try {
          world->Read(entry);
        } catch (const std::exception& e) {
          // Puts the place in front: "levels: bad" from entry 2 becomes "worlds[2].levels: bad".
          throw std::runtime_error(where + "." + e.what());
        }
      } else {
        throw std::runtime_error(where + ": a resource path or a world configuration");
      }
      worlds.emplace_back(world);
    }
  }
  // Exactly 10 worlds still pass, with IDs 0 to 9.
  if (worlds.size() > static_cast<size_t>(MAX_WORLDS))
    throw std::runtime_error("worlds: at most " + std::to_string(MAX_WORLDS) + " worlds, the save names them by one digit");
  wasIntroductionDisplayed = BoolOr(data, "wasIntroductionDisplayed", false);
  wasEndingDisplayed = BoolOr(data, "wasEndingDisplayed", false);
  isTimbreDisable = BoolOr(data, "isTimbreDisable", false);
}

WorldConfiguration* GlobalGameSettings::world(int32_t worldID) const {
  if (worldID < 0 || worldID >= worldCount()) return nullptr;
  return worlds[static_cast<size_t>(worldID)].Get();
}

const WorldConfiguration::Level* GlobalGameSettings::level(int32_t worldID, int32_t levelID) const {
  WorldConfiguration* w = world(worldID);
  return w ? w->level(levelID) : nullptr;
}

GlobalGameSettings* GlobalGameSettings::instance() {
  engine::Ref<GlobalGameSettings>& held = Held();
  if (!held) {
    GlobalGameSettings* loaded = engine::Resources::Load<GlobalGameSettings>(RESOURCE_NAME);
    if (!loaded) {
      engine::Log::Error(std::string("GlobalGameSettings: the catalogue \"") + RESOURCE_NAME +
                         "\" cannot be loaded; the game has no worlds");
      // The empty catalogue is held like a loaded one, so callers get an object to ask and the
      // failed load is not repeated on every call.
      loaded = engine::Resources::CreateInstance<GlobalGameSettings>();
      loaded->name = RESOURCE_NAME;
    }
    held = loaded;
  }
  return held.Get();
}

// Passing null empties the reference, and the next instance() loads by name again.
void GlobalGameSettings::SetInstance(GlobalGameSettings* settings) { Held() = settings; }

}  // namespace vardeno::brookmere::data
