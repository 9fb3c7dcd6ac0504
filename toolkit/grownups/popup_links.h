#pragma once
// STAND-IN until the touch layer (toolkit/input) and the back-key stack (toolkit/scenes)
// land on main: the two links a pop-up needs, kept this small so that swapping them for the
// real ones touches only this file and popup_links.cpp.
#include <functional>

#include "engine/core/component.h"

namespace vardeno::tools {

// The touch layer's pause, as pop-ups drive it.
class PopUpTouch {
 public:
  // Forgets every tracked pointer and stops delivering touches.
  static void ResetAndPause();
  static void Resume();
  static bool paused();
};

// A pop-up panel's entry on the back-key stack: on the stack while its panel is active (it
// pushes itself when enabled); the back key resolves the entry pushed last.
class PopUpBackEntry : public engine::Component {
  ENGINE_COMPONENT(PopUpBackEntry)
  std::function<void()> backCallback;

  // Takes the entry off the stack, wherever it is.
  void UnRegister();
  bool registered() const;
  // Runs whenever enabled and active: pushes itself.
  void OnEnable() override;
  // Runs when disabled: a hidden panel no longer answers the back key.
  void OnDisable() override { UnRegister(); }
  // Runs every frame after the updates: the back key resolves the top entry (once per frame).
  void LateUpdate() override;
};

}  // namespace vardeno::tools
