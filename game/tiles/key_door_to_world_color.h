#pragma once
// The component on every key and door object: colours its plate (floor) and base (ground),
// hides them while the key is carried or thrown, puts them back on reset, and hosts the
// mole of a door hole.
//
// Template contract (see ASSET_FORMATS.md): children named "Floor", "Ground" and "Shadow",
// each with a sprite renderer, are used when the fields are not set in code; an optional
// child "Mole" and "Gradient" on doors.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vardeno::brookmere {

class KeyDoorToWorldColor : public engine::Component {
  ENGINE_COMPONENT(KeyDoorToWorldColor)

  engine::Ref<engine::GameObject> floor;
  engine::Ref<engine::GameObject> ground;
  engine::Ref<engine::GameObject> shadow;
  engine::Ref<engine::GameObject> mole;
  engine::Ref<engine::GameObject> gradient;

  void ApplyColor(const engine::Color& color);
  void Reset();
  void HideGround();
  void HideShadow();
  void DisplayMole();
  void ForceHideMole();
  void HideAnimation();

  // Runs once when the object first becomes active: finds its parts and remembers their layout.
  void Awake() override;

 private:
  void FindParts();
  engine::Vector3 _floorLocalPosition{0, 0, 0};
  engine::Vector3 _groundLocalPosition{0, 0, 0};
  engine::Vector3 _localScale{1, 1, 1};
};

}  // namespace vardeno::brookmere
