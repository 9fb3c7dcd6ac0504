#pragma once
// Draws a sprite as a flat quad in the x-y plane of its object, facing -z, placed by the
// sprite's pivot. Sprites are transparent: they sort by layer, sorting group, order and
// distance (see draw_order.h) and are tested against, but do not write, depth.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
  ENGINE_COMPONENT(SpriteRenderer)

  std::shared_ptr<Sprite> sprite;
  // Multiplies the sprite's pixels.
  Color color = Color::White();
  // Mirror the drawing about the pivot.
  bool flipX = false;
  bool flipY = false;
  // None draws with the shared "Sprites/Default" material.
  std::shared_ptr<Material> sharedMaterial;

  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<Sprite> s) : sprite(std::move(s)) {}
  SpriteRenderer(const SpriteRenderer& other) = default;

  // The material it draws with.
  const std::shared_ptr<Material>& drawMaterial() const;
  static const std::shared_ptr<Material>& DefaultMaterial();
};

}  // namespace engine
