#pragma once
// One pointer event of the touch layer: what happened, where on the screen, which pointer,
// and for a press, where its ray met the object being offered the press.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace vardeno::tools {

class PointerData {
 public:
  enum class TypeEvent : int32_t { Release = 0, Drag = 1, Stay = 2, Press = 3, ForcePress = 4, Cancel = 5 };

  // Finger ids are 0 and up; mouse button b is -1 - b. -1 is also the synthetic cancel that
  // TouchEventManager::ReleaseAll sends.
  static constexpr int MousePointerId(int button) { return -1 - button; }

  PointerData(engine::Vector2 pointerPos, TypeEvent type, int pointerID)
      : _type(type), _pointerPos(pointerPos), _idPointer(pointerID) {}

  TypeEvent type() const { return _type; }
  // Screen pixels, bottom-left origin.
  engine::Vector2 pointerPos() const { return _pointerPos; }
  int idPointer() const { return _idPointer; }

  // World point and surface normal of the press ray's hit (z = 0 for 2D hits).
  engine::Vector3 HitPosition{0, 0, 0};
  engine::Vector3 HitNormal{0, 0, 0};
  // From the main camera through pointerPos; zero without a camera.
  engine::Ray Ray{{0, 0, 0}, {0, 0, 0}};

 private:
  TypeEvent _type;
  engine::Vector2 _pointerPos;
  int _idPointer;
};

}  // namespace vardeno::tools
