#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with a material.
//
// Materials: sharedMaterial() is the material as assigned, possibly used by many renderers;
// changing it changes all of them. material() gives this renderer a copy of its own on first
// use (named "<name> (Instance)") and returns that copy from then on, so that changing it
// affects this renderer alone. Copies of the renderer (Instantiate) share the instance they
// were copied with until they ask for material() themselves.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshFilter : public Component {
  ENGINE_COMPONENT(MeshFilter)

  std::shared_ptr<Mesh> mesh;

  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
};

class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)

  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Material> shared) : _material(std::move(shared)) {}
  MeshRenderer(const MeshRenderer& other);

  const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material, copied from the shared one on first use (a new
  // "Standard" material when there is none).
  std::shared_ptr<Material> material();
  // Same as SetSharedMaterial: the renderer does not own what it is given.
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  // Whether material() already made this renderer's own copy.
  bool hasInstanceMaterial() const { return _ownsMaterial; }

 private:
  std::shared_ptr<Material> _material;
  bool _ownsMaterial = false;
};

}  // namespace engine
