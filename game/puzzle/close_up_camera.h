#pragma once
// Cells big enough for a small finger: on a small screen, where the framing of the whole
// island would draw cells smaller than MIN_CELL_MM, the puzzle camera comes closer and follows
// the head of the path (the hero during the walk) smoothly, keeping it in the middle part of
// the view. On screens where the framed island is big enough it leaves the camera alone.
// It lives beside the puzzle controller and only reads it; the framing stays the puzzle's.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace vardeno::brookmere {

class MapData;
class PuzzleManager;

class CloseUpCamera : public engine::Component {
  ENGINE_COMPONENT(CloseUpCamera)
 public:
  // The smallest cell a small finger can hit, and the size the close-up aims at, which leaves
  // room for the perspective to shrink the cells a little away from the middle.
  static constexpr float MIN_CELL_MM = 10.0f;
  static constexpr float TARGET_CELL_MM = 12.5f;
  // Seconds in which the camera covers most of the way to where it should be.
  static constexpr float FOLLOW_SECONDS = 0.2f;
  // The part of the view, around its middle, in which the head may move without the camera
  // following, as a fraction of the cells seen across and along. Along the view it is narrow:
  // cells further up the screen are further away and drawn smaller.
  static constexpr float FREE_ACROSS = 0.4f;
  static constexpr float FREE_ALONG = 0.15f;

  PuzzleManager* puzzle = nullptr;

  // The size of a cell on screen, in millimetres (the smaller of its width and depth), at the
  // camera's place now, by the screen's dots per inch.
  static float CellMillimetres(const engine::Camera& camera, const MapData& map, engine::Vector2Int cell);
  bool closeUp() const { return _closeUp; }

  // Runs after every frame's updates, once the puzzle has framed the island: places the camera.
  void LateUpdate() override;

 private:
  // Where the framing put the camera; taken again whenever something else moves it.
  void TakeFraming(engine::Camera& camera);
  engine::Vector3 Focus() const;

  bool _framedKnown = false;
  engine::Vector3 _framed{0, 0, 0};
  engine::Vector3 _lastSet{0, 0, 0};
  bool _closeUp = false;
  // The close-up's distance along the view, and the point on the island the view is centred on.
  float _distance = 0;
  engine::Vector3 _centre{0, 0, 0};
  float _dpi = 0;
  engine::Vector2Int _screen{0, 0};
};

}  // namespace vardeno::brookmere
