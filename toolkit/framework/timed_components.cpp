/*
 * Gives an animation a random starting point when enabled, and runs a bound action through a
 * routine that waits first.
 */
#include "toolkit/framework/timed_components.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"

namespace vardeno::tools {

void RandomStartAnimation::OnEnable() {
  if (!PlayOnWake) return;
  // An Animator takes precedence; the legacy animation is tried only without one.
  if (auto* animator = GetComponent<engine::Animator>()) {
    engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    animator->Play(state.shortNameHash, 0, engine::Random::Range(0.1f, 1.0f));
  } else if (auto* legacy = GetComponent<engine::Animation>()) {
    // Without a default clip there is no length to draw from.
    if (engine::AnimationClip* clip = legacy->clip.Get())
      legacy->SetTime(clip->name, engine::Random::Range(0.0f, clip->EffectiveLength()));
  }
}

void ActionAfterDelay::Action() { StartRoutine(Delayed()); }

engine::Routine ActionAfterDelay::Delayed() {
  co_await engine::WaitSeconds{delay};
  ActionToDoAfterDelay.Invoke();
}

}  // namespace vardeno::tools
