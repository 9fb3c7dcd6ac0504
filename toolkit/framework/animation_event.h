#pragma once
// The target of animation-clip events: fires its selectors by index or all at once.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "toolkit/framework/selector.h"

namespace vardeno::tools {

class AnimationEvent : public engine::Component {
  ENGINE_COMPONENT(AnimationEvent)
 public:
  std::vector<Selector> onAnimationEvent;

  void FireAll();
  // The index is clamped into the array; an empty array does nothing.
  void FireEvent(int index);
  // Clip events call "FireAll" and "FireEvent" (with their integer parameter) by name.
  bool OnMessage(std::string_view method, const engine::MessageArgs& args) override;
};

}  // namespace vardeno::tools
