#pragma once
// What the menu reads on the island templates of the catalogue: a world island, and a level
// island with the anchors where a friend still to meet, the gift box and the number badge go.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"

namespace vardeno::brookmere::data {

class UI_Island : public engine::Component {
  ENGINE_COMPONENT(UI_Island)

  engine::Ref<engine::Animator> animator;
  // Its size spaces the islands on the menu.
  engine::Ref<engine::BoxCollider> collider;
};

class UI_IslandLevel : public UI_Island {
  ENGINE_COMPONENT(UI_IslandLevel)

  engine::Ref<engine::GameObject> anchorCharacter;
  engine::Ref<engine::GameObject> anchorGift;
  engine::Ref<engine::GameObject> anchorNumber;
};

}  // namespace vardeno::brookmere::data
