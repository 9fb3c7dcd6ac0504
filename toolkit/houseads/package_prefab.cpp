/*
 * Turns a JSON asset of a content package into a tree of scene objects. Instantiate parses the
 * text and hands the root node to a Builder, which adds the parts of a node in a fixed order, then
 * recurses into its children with one object count for the whole tree. Further component types
 * come from a registry by name, so they have to be registered before a prefab that uses them is
 * built.
 */
#include "toolkit/houseads/package_prefab.h"

#include <nlohmann/json.hpp>

#include <map>

#include "engine/content/content_package.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace vardeno::ads {

namespace {
using nlohmann::json;

// Made on first use, so a registration works even while other static objects are still being set
// up.
std::map<std::string, PackagePrefab::AddComponent>& Registry() {
  static std::map<std::string, PackagePrefab::AddComponent> registry;
  return registry;
}

// A missing key, a wrong length or a non-number gives the whole fallback; a half-readable pair is
// not mixed with it.
engine::Vector2 Vec2(const json& j, const char* key, engine::Vector2 fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

engine::Color Colour(const json& j, engine::Color fallback) {
  auto it = j.find("color");
  if (it == j.end() || !it->is_array() || it->size() != 4) return fallback;
  for (const auto& c : *it)
    if (!c.is_number()) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

struct Builder {
  const engine::ContentPackage& package;
  int objects = 0;

  engine::GameObject* Build(const json& node, engine::Transform* parent, int depth) {
    // The root has depth 0, so 17 levels fit. The count goes up only for nodes that pass the first
    // two tests; the 513th raises it to 513 and is refused, and that excess is what Instantiate
    // later reports.
    if (!node.is_object() || depth > PackagePrefab::MAX_DEPTH || ++objects > PackagePrefab::MAX_OBJECTS) return nullptr;
    std::string name = node.value("name", std::string("Object")).substr(0, 128);
    auto* object = engine::GameObject::Create(name, parent);
    // Built asleep and woken whole at the end, so that every component wakes with its fields set.
    if (depth == 0) object->SetActive(false);
    if (auto it = node.find("rect"); it != node.end() && it->is_object()) {
      auto* rt = object->AddComponent<engine::RectTransform>();
      rt->SetAnchors(Vec2(*it, "anchorMin", {0.5f, 0.5f}), Vec2(*it, "anchorMax", {0.5f, 0.5f}));
      rt->pivot = Vec2(*it, "pivot", {0.5f, 0.5f});
      rt->anchoredPosition = Vec2(*it, "position", {0, 0});
      rt->sizeDelta = Vec2(*it, "size", {100, 100});
    }
    if (auto it = node.find("image"); it != node.end() && it->is_object()) {
      auto* image = object->AddComponent<engine::Image>();
      image->color = Colour(*it, engine::Color::White());
      if (auto sprite = it->find("sprite"); sprite != it->end() && sprite->is_string()) {
        std::string error;
        // A picture that cannot be loaded leaves the image without a sprite and the build goes on.
        if (auto texture = package.LoadTexture(sprite->get<std::string>(), &error)) {
          image->sprite = engine::Sprite::Create(texture);
        } else {
          engine::Log::Warning("Package prefab: " + error);
        }
      }
    }
    // Only the presence of the key counts here, as for "button" and "slider"; its content is not
    // read.
    if (node.contains("rawImage")) object->AddComponent<engine::RawImage>();
    if (auto it = node.find("text"); it != node.end() && it->is_object()) {
      auto* text = object->AddComponent<engine::Text>();
      text->text = it->value("text", std::string()).substr(0, 1024);
      text->fontSize = it->value("size", 32.0f);
      text->color = Colour(*it, engine::Color::Black());
    }
    // The button takes the Image added above as its target, so the image step has to come first.
    if (node.contains("button")) object->AddComponent<engine::Button>()->targetGraphic = object->GetComponent<engine::Image>();
    if (node.contains("slider")) object->AddComponent<engine::Slider>();
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
      for (const auto& c : *it) {
        std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
        auto found = Registry().find(type);
        if (found == Registry().end()) {
          engine::Log::Warning("Package prefab: unknown component \"" + type.substr(0, 64) + "\" skipped");
          continue;
        }
        // Runs when the object has its built-in parts but no children yet. A component that needs
        // a child has to look for it when it wakes.
        found->second(*object, c, package);
      }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
      // A refused child ends the loop, so its later siblings are not built either; the parent is
      // kept with what it has.
      for (const auto& child : *it)
        if (!Build(child, &object->transform(), depth + 1)) break;
    }
    // A missing or non-boolean "active" counts as true. The root needs the call below either way
    // because it was put to sleep at the start.
    bool active = !node.contains("active") || !node["active"].is_boolean() || node["active"].get<bool>();
    if (depth == 0 || !active) object->SetActive(active);
    return object;
  }
};
}  // namespace

// A second registration under the same name replaces the first.
void PackagePrefab::RegisterComponent(const std::string& type, AddComponent add) { Registry()[type] = std::move(add); }

engine::GameObject* PackagePrefab::Instantiate(const engine::ContentPackage& package, std::string_view asset,
                                               engine::Transform* parent) {
  auto text = package.LoadText(asset);
  if (!text) {
    engine::Log::Error("Package prefab: no asset \"" + std::string(asset) + "\" in " + package.name());
    return nullptr;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // line tests.
  json node = json::parse(*text, nullptr, false);
  if (node.is_discarded() || !node.is_object()) {
    engine::Log::Error("Package prefab: \"" + std::string(asset) + "\" is not a JSON object");
    return nullptr;
  }
  Builder builder{package};
  engine::GameObject* root = builder.Build(node, parent, 0);
  // The tree built up to the limit is still returned.
  if (builder.objects > MAX_OBJECTS) engine::Log::Warning("Package prefab: \"" + std::string(asset) + "\" cut at its object limit");
  return root;
}

}  // namespace vardeno::ads
