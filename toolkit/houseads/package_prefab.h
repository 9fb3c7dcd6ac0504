#pragma once
// The objects of a content package: a ".prefab" asset is a JSON tree of scene objects made
// from a few known parts, so that nothing in a package runs code:
//
//   {"name": "Card", "active": true,
//    "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [0, -80],
//             "size": [600, 140]},
//    "image": {"sprite": "card.png", "color": [1, 1, 1, 1]}, "rawImage": {}, "button": {},
//    "text": {"text": "Hello", "size": 32, "color": [0, 0, 0, 1]}, "slider": {},
//    "components": [{"type": "AdsLink", "urlGoogle": "https://..."}],
//    "children": [ ... ]}
//
// Pictures are assets of the same package. Component types are registered by name by the
// modules that own them; an unknown type is logged and skipped.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class ContentPackage;
class GameObject;
class Transform;
}  // namespace engine

namespace vardeno::ads {

class PackagePrefab {
 public:
  static constexpr int MAX_DEPTH = 16;
  static constexpr int MAX_OBJECTS = 512;
  using AddComponent = std::function<void(engine::GameObject&, const nlohmann::json&, const engine::ContentPackage&)>;
  static void RegisterComponent(const std::string& type, AddComponent add);
  // Makes the tree of the asset under parent; none (logged) when it is missing or malformed.
  static engine::GameObject* Instantiate(const engine::ContentPackage& package, std::string_view asset,
                                         engine::Transform* parent);
};

}  // namespace vardeno::ads
