#pragma once
// Marks everything drawn under its object, but not under a nearer marker, as ambient motion
// (engine::Renderer::ambient) while the object's animator plays an idle loop and the object
// stands still: a hero breathing, a menu island bobbing. Anything else it does answers the
// player and shows at once.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vardeno::brookmere {

class AmbientWhileIdle : public engine::Component {
  ENGINE_COMPONENT(AmbientWhileIdle)

 public:
  // Runs every frame after the animations have been updated.
  void LateUpdate() override;
  // Runs when the object stops being active: its renderers no longer count as scenery.
  void OnDisable() override;

 private:
  void Mark(bool ambient);
  engine::Vector3 _lastPosition{};
  bool _ambient = false;  // what the renderers were last marked
};

}  // namespace vardeno::brookmere
