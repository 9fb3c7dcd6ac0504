#pragma once
// The colliders of cell pieces as the tiles use them: whether an object has one and the
// point of it closest to a world position (props keep off pieces and hide under paths).
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace vardeno::brookmere::colliders {

bool HasCollider(const engine::GameObject& object);
// False when the object has no collider.
bool ClosestPoint(const engine::GameObject& object, const engine::Vector3& point, engine::Vector3* closest);

}  // namespace vardeno::brookmere::colliders
