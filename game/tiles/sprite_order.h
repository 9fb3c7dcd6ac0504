#pragma once
// Drawing order of sprites from their place in the world, so that things nearer the bottom
// of the screen draw over things behind them.
//
// SimpleSpriteOrderSettings: the one data asset (resource "SimpleSpriteOrderSettings"; JSON
// { "computeAlongAxis": 2, "spriteOrderByUnit": 100, "computeAlongDirection": -1 }). When the
// resource is missing, those values are used.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "engine/render/sprite_renderer.h"

namespace vardeno::brookmere {

class SimpleSpriteOrderSettings : public engine::Asset {
  ENGINE_ASSET(SimpleSpriteOrderSettings)

  static constexpr const char* RESOURCE_PATH = "SimpleSpriteOrderSettings";

  // 0 x, 1 y, 2 z.
  int computeAlongAxis = 2;
  float spriteOrderByUnit = 100;
  // +1 or -1.
  int computeAlongDirection = -1;

  void Read(const nlohmann::json& data) override;
  // The coordinate along the axis × spriteOrderByUnit × direction, rounded; another axis logs
  // "SpriteOrderSettings: Axis not recognize" and gives 0.
  int Order(const engine::Vector3& position) const;

  static SimpleSpriteOrderSettings& Instance();
  static int GetOrder(const engine::Vector3& position) { return Instance().Order(position); }
};

// Adds the order of its place to its sprite (or every sprite under it): once at start for a
// static one, which then removes itself, or after every frame's updates for a dynamic one.
class SimpleSpriteOrder : public engine::Component {
  ENGINE_COMPONENT(SimpleSpriteOrder)

  bool applyToChilds = false;
  bool isDynamic = false;
  // Its own transform when none.
  engine::Ref<engine::Transform> positionOrigin;
  engine::Vector3 positionOffset{0, 0, 0};

  // Runs once before the first update: applies the order (and removes a static one).
  void Start() override;
  // Runs after every frame's updates: follows the order of a moving dynamic one.
  void LateUpdate() override;

 private:
  int Current() const;
  struct Authored {
    engine::Ref<engine::SpriteRenderer> sprite;
    int order = 0;
  };
  std::vector<Authored> _sprites;
  int _previous = 0;
};

// Sets its object's sorting group order from its place: once at start (and removes itself)
// unless dynamic, else after every frame's updates while enabled.
class DynamicSpriteGroup : public engine::Component {
  ENGINE_COMPONENT(DynamicSpriteGroup)

  bool isDynamic = true;
  engine::Vector3 positionOffset{0, 0, 0};

  // Runs once before the first update: a static group takes its order and the component goes.
  void Start() override;
  // Runs after every frame's updates while enabled: the group follows the object's place.
  void LateUpdate() override;

 private:
  void Apply();
};

}  // namespace vardeno::brookmere
