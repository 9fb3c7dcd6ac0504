/*
 * Applies one authored effect, chosen by its type; an animator or object reference that is empty
 * is skipped without an error.
 */
#include "toolkit/framework/consequence.h"

namespace vardeno::tools {

void Consequence::Resolve() const {
  engine::Animator* animator = _animator.Get();
  switch (_type) {
    case Etype::AnimatorTrigger:
      if (animator) animator->SetTrigger(_name);
      break;
    case Etype::AnimatorToPlay:
      if (animator) animator->Play(_name);
      break;
    case Etype::AnimatorBoolean:
      if (animator) animator->SetBool(_name, _boolValue);
      break;
    case Etype::ObjectToEnable:
    case Etype::ObjectToDisable:
      // Both types share this loop: the comparison gives true for enabling and false for
      // disabling.
      for (const auto& g : _gameObjects)
        if (engine::GameObject* o = g.Get()) o->SetActive(_type == Etype::ObjectToEnable);
      break;
  }
}

}  // namespace vardeno::tools
