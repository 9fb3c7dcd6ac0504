/*
 * Makes the mole react to a press and puts it away once it has left. OnPress only sets an animator
 * trigger; the hiding comes later, when the animation's message reaches OnMessage and HideMole
 * tells the puzzle manager and switches the objects off.
 */
#include "game/tiles/mole.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/puzzle/puzzle_manager.h"
#include "toolkit/input/touch_event_manager.h"

namespace vardeno::brookmere {

void Mole::Start() {
  if (!animator) animator = GetComponent<engine::Animator>();
  // The range is a set of flags, so the 3D bit is added without dropping those already set.
  if (vardeno::tools::TouchEventManager* touch = vardeno::tools::TouchEventManager::Instance())
    touch->range |= vardeno::tools::TouchEventManager::Dimension_3;
}

void Mole::Interraction() {
  if (!animator) return;
  const auto& state = animator->GetCurrentAnimatorStateInfo(0);
  if (state.IsName("Mole_Out") || state.IsName("Mole_Laugh")) animator->SetTrigger("Touch");
}

void Mole::HideAnimation() {
  if (animator) animator->SetTrigger("Abort");
}

void Mole::HideMole() {
  if (PuzzleManager::instance) PuzzleManager::instance->HitMole();
  // The gradient is a separate reference, so it is switched off by itself before the mole's own
  // object.
  if (gradient) gradient->SetActive(false);
  gameObject().SetActive(false);
}

int Mole::IdInterraction() const {
  engine::Log::Error("Mole: IdInterraction not implemented");
  return 0;
}

void Mole::Enabled(bool) { engine::Log::Error("Mole: Enabled not implemented"); }

void Mole::OnPress(vardeno::tools::PointerData&) { Interraction(); }

bool Mole::OnMessage(std::string_view method, const engine::MessageArgs& args) {
  if (method == "HideMole") {
    HideMole();
    return true;
  }
  return Component::OnMessage(method, args);
}

}  // namespace vardeno::brookmere
