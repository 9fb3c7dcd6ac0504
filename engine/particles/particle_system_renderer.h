#pragma once
// Draws the particles of the ParticleSystem on the same object, each as a square sprite
// quad of the particle's size, coloured and turned by the particle. BuildQuads turns them
// into world-space quads for a camera; the render system draws those quads with the
// renderer's material, sorted with the other transparent things by the renderer's layer
// and order.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class Camera;
class ParticleSystem;

// Codes follow the host engine's. Horizontal billboards lie flat, facing up (floor decals).
enum class EParticleSystemRenderMode { Billboard = 0, HorizontalBillboard = 2, VerticalBillboard = 3 };
enum class EParticleSystemSortMode { None = 0, Distance = 1, OldestInFront = 2, YoungestInFront = 3 };

struct ParticleQuad {
  // World positions of the corners carrying the texture's bottom-left, top-left, top-right
  // and bottom-right, as sprite quads are laid out.
  Vector3 corners[4];
  Vector2 uvs[4];
  Color color = Color::White();
  float distance = 0;  // from the camera, for sorting
};

class ParticleSystemRenderer : public Renderer {
  ENGINE_COMPONENT(ParticleSystemRenderer)

  // None: a plain white square.
  std::shared_ptr<Sprite> sprite;
  // None draws with the shared "Sprites/Default" material.
  std::shared_ptr<Material> sharedMaterial;
  EParticleSystemRenderMode renderMode = EParticleSystemRenderMode::Billboard;
  EParticleSystemSortMode sortMode = EParticleSystemSortMode::None;

  ParticleSystemRenderer() = default;
  ParticleSystemRenderer(const ParticleSystemRenderer& other) = default;

  const std::shared_ptr<Material>& drawMaterial() const;
  ParticleSystem* system() const;
  // The quads as seen by the camera, in drawing order (appended to out).
  void BuildQuads(const Camera& camera, std::vector<ParticleQuad>& out) const;
  // The same for a view at viewPosition turned by viewRotation (looking along its +z).
  void BuildQuads(const Vector3& viewPosition, const Quaternion& viewRotation, std::vector<ParticleQuad>& out) const;
};

}  // namespace engine
