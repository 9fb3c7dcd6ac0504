/*
 * Switches a renderer between a shared material and a private copy, with _ownsMaterial recording
 * which one it holds.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

// _ownsMaterial is left false on purpose: copying it would let both renderers edit one material as
// their own.
MeshRenderer::MeshRenderer(const MeshRenderer& other) : Renderer(other), _material(other._material) {}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  _material = std::move(material);
  _ownsMaterial = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (_ownsMaterial && _material) return _material;
  auto copy = _material ? std::make_shared<Material>(*_material) : std::make_shared<Material>("Standard");
  // Copying an instance again adds a second " (Instance)".
  if (_material) copy->name = _material->name + " (Instance)";
  _material = std::move(copy);
  _ownsMaterial = true;
  return _material;
}

}  // namespace engine
