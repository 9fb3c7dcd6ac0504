#pragma once
// The transition curtain the game uses: two soft coloured curtains with a wavy edge that close
// from the sides over everything on screen. Its animator moves the children "Left" and "Right"
// (their local x is how far each curtain has closed: 0 open, 1 shut); the view draws them as
// screen overlay quads, in front of every camera and of the interface.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace vardeno::tools {

class TransitionCurtainView : public engine::Component {
  ENGINE_COMPONENT(TransitionCurtainView)
 public:
  // Overlay order: above the interface.
  int sortingOrder = 32000;
  // Curtain colours by style (the animator's "Style" value, rounded): left and right.
  static constexpr int STYLE_COUNT = 3;

  // How far the curtains are closed now (0 open, 1 shut), from the animated children.
  float leftClosed() const;
  float rightClosed() const;
  // Whether the curtains cover the middle of the screen.
  bool covering() const { return leftClosed() >= 0.98f && rightClosed() >= 0.98f; }

  // Runs when enabled and active: starts drawing at the render step.
  void OnEnable() override;
  // Runs when disabled or deactivated: stops drawing.
  void OnDisable() override;

 private:
  void Draw() const;
  void DrawPanel(float closed, bool fromLeft, const engine::Color& color, float width, float height, double time) const;
  int _drawer = 0;
};

// Registers the curtain template at TEMPLATE_PATH (listed by the toolkit's AutoLoad asset, so
// that Transition::Instance() makes the curtain from it). Call once at start-up.
void RegisterTransitionCurtain();
inline constexpr const char* TRANSITION_CURTAIN_TEMPLATE = "Transition/TransitionCurtain";

// The curtain's fabric: white and greys with a soft alpha edge, tinted when drawn.
const std::shared_ptr<engine::Texture2D>& CurtainFabric();

}  // namespace vardeno::tools
