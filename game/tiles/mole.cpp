#include "game/tiles/mole.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/puzzle/puzzle_manager.h"

namespace vardeno::brookmere {

void Mole::Start() {
  if (!animator) animator = GetComponent<engine::Animator>();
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
  if (gradient) gradient->SetActive(false);
  gameObject().SetActive(false);
}

}  // namespace vardeno::brookmere
