#pragma once
// Draws the particles of the ParticleSystem on the same object, each as a square sprite
// quad of the particle's size, coloured and turned by the particle. The render system asks
// for the quads of each camera and draws them with the renderer's material and sprite
// texture, sorted with the other transparent things by the renderer's layer and order.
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
  // The quads for a view at viewPosition turned by viewRotation (looking along its +z), in
  // drawing order, appended to out.
  void BuildQuads(const Vector3& viewPosition, const Quaternion& viewRotation, std::vector<WorldQuad>* out) const;

  bool drawsWorldQuads() const override;
  void AppendWorldQuads(const Camera& camera, std::vector<WorldQuad>* out) const override;
  const Material* quadMaterial() const override { return drawMaterial().get(); }
  const Texture* quadTexture() const override;
};

}  // namespace engine
