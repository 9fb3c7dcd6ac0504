/*
 * Resolves the owner of a 2D hit, null without a collider, and reads the shape's plane from its
 * object's z.
 */
#include "engine/physics/collider_2d.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

float Collider2D::planeZ() const { return transform().position().z; }

}  // namespace engine
