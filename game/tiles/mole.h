#pragma once
// The mole that pops out of a door hole now and then: a press through the touch layer makes
// it react, its leaving animation ends with HideMole, which sends it away until the next one.
//
// Its animation controller (content "Animations/Puzzle/Mole") has the states "Mole_Out" and
// "Mole_Laugh" in which a press counts, the triggers "Touch" and "Abort", and sends
// "HideMole" at the end of both ways of leaving. The object needs a 3D collider to be pressed.
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "toolkit/input/touchable.h"

namespace vardeno::brookmere {

class Mole : public engine::Component, public vardeno::tools::ITouchable {
  ENGINE_COMPONENT(Mole)
 public:
  engine::Ref<engine::Animator> animator;
  // Shown with the mole; handed over by its hole.
  engine::Ref<engine::GameObject> gradient;

  // A press: "Touch" while it is out or laughing, nothing otherwise.
  void Interraction();
  // Leaves with its own animation.
  void HideAnimation();
  // Called by its animation once it has gone.
  void HideMole();

  // As a touchable it is always enabled and offers nothing but the press: asking for the
  // pointer or switching it off are errors.
  int IdInterraction() const override;
  bool Enabled() const override { return true; }
  void Enabled(bool enabled) override;
  void OnPress(vardeno::tools::PointerData& data) override;

  // Runs before its first frame (the first time it is shown): finds its animation controller
  // and makes sure the touch layer runs and casts at 3D colliders.
  void Start() override;
  // The animation's "HideMole" event.
  bool OnMessage(std::string_view method, const engine::MessageArgs& args) override;
};

}  // namespace vardeno::brookmere
