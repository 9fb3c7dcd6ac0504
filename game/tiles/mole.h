#pragma once
// The mole that pops out of a door hole now and then: a press makes it react, its leaving
// animation ends with HideMole, which sends it away until the next one.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

namespace vardeno::brookmere {

class Mole : public engine::Component {
  ENGINE_COMPONENT(Mole)

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> gradient;

  // A press: "Touch" while it is out or laughing, nothing otherwise.
  void Interraction();
  // Leaves with its own animation.
  void HideAnimation();
  // Called by its animation once it has gone.
  void HideMole();

  // Runs before the first frame: finds its animation controller.
  void Start() override;
};

}  // namespace vardeno::brookmere
