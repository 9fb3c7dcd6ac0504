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
  // A renderer under another marker nearer to it (a friend on a menu island) is that one's.
  for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true))
    if (r->GetComponentInParent<AmbientWhileIdle>(true) == this) r->ambient = ambient;
}

}  // namespace vardeno::brookmere
