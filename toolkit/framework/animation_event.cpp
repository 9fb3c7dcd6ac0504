/*
 * Routes clip events, which arrive as method names, to the selector list; a name it does not know
 * returns false.
 */
#include "toolkit/framework/animation_event.h"

#include <algorithm>

namespace vardeno::tools {

void AnimationEvent::FireAll() {
  for (Selector& s : onAnimationEvent) s.Fire();
}

void AnimationEvent::FireEvent(int index) {
  if (onAnimationEvent.empty()) return;
  // With three selectors, index 7 fires the last one (2) and -1 fires the first (0).
  int i = std::clamp(index, 0, static_cast<int>(onAnimationEvent.size()) - 1);
  onAnimationEvent[static_cast<size_t>(i)].Fire();
}

bool AnimationEvent::OnMessage(std::string_view method, const engine::MessageArgs& args) {
  if (method == "FireAll") {
    FireAll();
    return true;
  }
  if (method == "FireEvent") {
    FireEvent(args.intParameter);
    return true;
  }
  return false;
}

}  // namespace vardeno::tools
