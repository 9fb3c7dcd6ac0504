#pragma once
// Draws the interface layer's draw list (UiSystem::BuildDrawList) through the render
// overlay, once per frame inside the render step.
namespace engine {

class UiOverlayBridge {
 public:
  // Idempotent.
  static void Install();
  static void Uninstall();
};

}  // namespace engine
