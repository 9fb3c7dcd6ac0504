#include "game/tiles/ambient_while_idle.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "game/tiles/cast_animation.h"

namespace vardeno::brookmere {

void AmbientWhileIdle::LateUpdate() {
  engine::Vector3 position = transform().position();
  bool ambient = position == _lastPosition && cast::InIdleLoop(gameObject());
  _lastPosition = position;
  Mark(ambient);
}

void AmbientWhileIdle::OnDisable() { Mark(false); }

void AmbientWhileIdle::Mark(bool ambient) {
  if (ambient == _ambient) return;
  _ambient = ambient;
  for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) r->ambient = ambient;
}

}  // namespace vardeno::brookmere
