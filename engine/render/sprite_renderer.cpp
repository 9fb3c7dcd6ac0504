/*
 * Picks the material a sprite draws with: its own if set, otherwise one default, built on first
 * use and shared, so changing it affects every sprite using it.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = std::make_shared<Material>("Sprites/Default");
    mat->name = "Sprites-Default";
    return mat;
  }();
  return m;
}

const std::shared_ptr<Material>& SpriteRenderer::drawMaterial() const {
  return sharedMaterial ? sharedMaterial : DefaultMaterial();
}

}  // namespace engine
