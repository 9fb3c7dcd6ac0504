/*
 * Makes sprites from pictures by name and keeps them, so that later requests share the same one.
 * GetSprite loads the texture, takes its pivot from the catalogue, which is read on the first
 * pivot request, and stores the result. All of this state sits in one Store, which ClearSprites
 * replaces with an empty one.
 */
#include "game/tiles/templates/art_sprites.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace vardeno::brookmere::art {

namespace {

constexpr const char* CATALOGUE = "Art/Sprites";

struct Store {
  bool catalogueRead = false;
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, engine::Vector2, std::less<>> pivots;
  std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
};

Store& S() {
  static Store s;
  return s;
}

void ReadCatalogue() {
  Store& s = S();
  if (s.catalogueRead) return;
  // Set before the reading, so a missing or malformed catalogue is reported once and not for every
  // sprite.
  s.catalogueRead = true;
  std::optional<std::string> text = engine::Resources::LoadText(CATALOGUE);
  if (!text) {
    engine::Log::Warning("Art: no sprite catalogue \"" + std::string(CATALOGUE) + "\"; sprites pivot at their centre");
    return;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.contains("sprites")) {
    engine::Log::Error("Art: the sprite catalogue is malformed");
    return;
  }
  float scale = j.value("pivotScale", 1.0f);
  // Pivots are divided by the scale: with a scale of 100, [50, 0] becomes (0.5, 0). A scale of
  // zero or less could not be used for that.
  if (scale <= 0) scale = 1;
  for (auto& [name, entry] : j["sprites"].items()) {
    // The default is multiplied by the scale so that the division below brings it back to 0.5.
    const auto& p = entry.value("pivot", nlohmann::json::array({0.5 * scale, 0.5 * scale}));
    if (p.is_array() && p.size() == 2) s.pivots[name] = {p[0].get<float>() / scale, p[1].get<float>() / scale};
  }
}

}  // namespace

bool CataloguePivot(std::string_view name, engine::Vector2* pivot) {
  ReadCatalogue();
  auto it = S().pivots.find(name);
  if (it == S().pivots.end()) return false;
  *pivot = it->second;
  return true;
}

std::shared_ptr<engine::Sprite> GetSprite(std::string_view name) {
  if (name.empty()) return nullptr;
  Store& s = S();
  if (auto it = s.sprites.find(name); it != s.sprites.end()) return it->second;
  std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::Load(name);
  if (!texture) {
    engine::Log::Warning("Art: no picture \"" + std::string(name) + "\"");
    return nullptr;
  }
  engine::Vector2 pivot{0.5f, 0.5f};
  // The result can be ignored: when the name is not catalogued, the centre set above is left as it
  // was.
  CataloguePivot(name, &pivot);
  auto sprite = engine::Sprite::Create(texture, pivot, PIXELS_PER_UNIT);
  sprite->name = std::string(name);
  s.sprites.emplace(std::string(name), sprite);
  return sprite;
}

void ClearSprites() {
  S() = Store{};
}

}  // namespace vardeno::brookmere::art
