#pragma once
// A little sailing boat that drifts along the island's south shore and back, bobbing on the
// waves. Its way is a curve laid from the island's size; its bobbing a looping minified clip.
#include "engine/core/component.h"
#include "engine/render/sprite_renderer.h"
#include "toolkit/motion/animation_minified.h"
#include "toolkit/motion/curve.h"

namespace vardeno::brookmere {

class SeaBoat : public engine::Component {
  ENGINE_COMPONENT(SeaBoat)
 public:
  static constexpr const char* ART = "Art/World_01/Water/Boat";
  // Below the puzzle's floor, on the water (the sea lies 0.32 under it).
  static constexpr float WATER_LEVEL = -0.3f;

  // From cell (0, 0)'s centre at the floor's height; laid at start when empty.
  tools::Curve route;
  // Seconds from one end of the route to the other.
  float travelTime = 16;

  // Where along the route it is now, 0 to 1.
  float progress() const { return _progress; }
  // The bobbing: a looping clip, added to the boat's own place (position y and roll).
  static const tools::AnimationClipMinified& BobClip();
  // Along the south shore of a grid of that size, from beyond its west end to beyond its east end.
  static tools::Curve ShoreRoute(engine::Vector2Int gridSize);

  // Runs once before the first frame: lays the route, makes the picture and starts the bobbing.
  void Start() override;
  // Every frame: moves along the route, there and back, facing its way.
  void Update() override;

 private:
  void Place();
  float _time = 0;
  float _progress = 0;
  engine::Ref<engine::SpriteRenderer> _sprite;
  // World place of the route's origin: cell (0, 0) at the puzzle floor's height.
  engine::Vector3 _origin{0, -1, 0};
};

}  // namespace vardeno::brookmere
