/*
 * Fills a world from its JSON and answers lookups on it. Read checks the shapes of the lists,
 * levels and costumes and throws std::runtime_error on a bad one. It writes fields as it goes, so
 * after a throw the earlier ones are already replaced. The lookups return null for an index out of
 * range and for a template with no object or without the wanted component.
 */
#include "game/progress/world_configuration.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "game/tiles/json_fields.h"

namespace vardeno::brookmere::data {

namespace {

CostumeSettings::PanopliePart ReadCostume(const nlohmann::json& level) {
  CostumeSettings::PanopliePart part;
  auto it = level.find("costume");
  // A missing or null costume keeps the default part and is no error.
  if (it == level.end() || it->is_null()) return part;
  if (!it->is_object()) throw std::runtime_error("costume: must be { \"panoplieName\": ..., \"part\": ... }");
  part.panoplieName = StringOr(*it, "panoplieName");
  if (auto p = it->find("part"); p != it->end()) {
    // True for signed and unsigned JSON integers. Each is compared in its own type, so -1 is
    // refused by its sign and does not wrap to a huge unsigned value.
    if (p->is_number_integer()) {
      // Compared before narrowing, so 2^32 is not part 0.
      if (p->is_number_unsigned() ? p->get<uint64_t>() >= uint64_t{PART_COUNT}
                                  : (p->get<int64_t>() < 0 || p->get<int64_t>() >= PART_COUNT))
        throw std::runtime_error("costume.part: out of 0..8");
      part.part = static_cast<EPart>(p->get<int>());
    } else if (!p->is_string() || !ParsePart(p->get<std::string>(), &part.part)) {
      // Reached by a name ParsePart refuses and by other types, such as 1.5 or null: unlike the
      // costume itself, a null part throws.
      throw std::runtime_error("costume.part: unknown part " + p->dump());
    }
  }
  return part;
}

}  // namespace

std::string WorldConfiguration::Level::FriendName() const {
  if (engine::GameObject* g = friend_.Get()) return g->name;
  size_t slash = friend_.path.find_last_of('/');
  // "SecondaryCharacters/Ecureuil" gives "Ecureuil"; a path without a slash is returned whole, and
  // no friend gives an empty string.
  return slash == std::string::npos ? friend_.path : friend_.path.substr(slash + 1);
}

void WorldConfiguration::Read(const nlohmann::json& data) {
  levels.clear();
  auto list = data.find("levels");
  if (list == data.end() || !list->is_array() || list->empty())
    throw std::runtime_error("levels: a world needs at least one level");
  for (const auto& entry : *list) {
    if (!entry.is_object()) throw std::runtime_error("levels: each level is an object");
    Level l;
    l.level = ImageRef(StringOr(entry, "level"));
    l.friend_ = TemplateRef(StringOr(entry, "friend"));
    l.costume = ReadCostume(entry);
    levels.push_back(std::move(l));
  }
  worldSettings = AssetRef<WorldSettings>(StringOr(data, "worldSettings"));
  position = Vector3Or(data, "position", {0, 0, 0});
  worldPrefab = TemplateRef(StringOr(data, "worldPrefab"));
  levelPrefab.clear();
  // Left out, the list stays empty; a null is not an array and throws.
  if (auto it = data.find("levelPrefab"); it != data.end()) {
    if (!it->is_array()) throw std::runtime_error("levelPrefab: must be a list of template paths");
    for (const auto& p : *it) {
      if (!p.is_string()) throw std::runtime_error("levelPrefab: must be a list of template paths");
      levelPrefab.emplace_back(p.get<std::string>());
    }
  }
}

const WorldConfiguration::Level* WorldConfiguration::level(int32_t levelID) const {
  // The negative test comes first, so the cast below cannot wrap. The pointer returned points into
  // levels and is invalid after the next Read.
  if (levelID < 0 || levelID >= levelCount()) return nullptr;
  return &levels[static_cast<size_t>(levelID)];
}

UI_Island* WorldConfiguration::WorldIsland() const {
  engine::GameObject* g = worldPrefab.Get();
  return g ? g->GetComponent<UI_Island>() : nullptr;
}

UI_IslandLevel* WorldConfiguration::LevelIsland(size_t prefabIndex) const {
  if (prefabIndex >= levelPrefab.size()) return nullptr;
  engine::GameObject* g = levelPrefab[prefabIndex].Get();
  return g ? g->GetComponent<UI_IslandLevel>() : nullptr;
}

}  // namespace vardeno::brookmere::data
