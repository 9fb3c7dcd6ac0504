#pragma once
// Base of everything a camera draws from the scene (mesh and sprite renderers). Enabled
// renderers on active objects are registered with the render system, which reads them
// once per frame; renderers never draw by themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class Material;
class Texture;

// A textured quad in world space, corners carrying the texture's bottom-left, top-left,
// top-right and bottom-right (the same layout as sprite quads).
struct WorldQuad {
  Vector3 corners[4];
  Vector2 uvs[4];
  Color color = Color::White();
};

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& other);
  ~Renderer() override;

  // Sorting of transparent things (sprites): by layer, then by order, then back to front.
  int sortingLayerID = 0;
  int sortingOrder = 0;
  // Ambient motion (a boat bobbing, an idle loop, ripples): its changes alone may reach the
  // screen at a low rate when only changes are redrawn; any other change is shown at once,
  // and with it the ambient ones.
  bool ambient = false;
  std::string sortingLayerName() const;
  // Unknown names log a warning and keep the current layer.
  void SetSortingLayerName(std::string_view name);

  // Renderers that build their own quads (particles) override these. Such a renderer sorts
  // with the transparent things by its layer, order and position, and its quads draw in
  // the order given, with quadMaterial() (none: "Sprites/Default") and quadTexture()
  // (none: white).
  virtual bool drawsWorldQuads() const { return false; }
  virtual void AppendWorldQuads(const Camera& camera, std::vector<WorldQuad>* out) const {
    (void)camera;
    (void)out;
  }
  virtual const Material* quadMaterial() const { return nullptr; }
  virtual const Texture* quadTexture() const { return nullptr; }

  // Every renderer currently registered (enabled, on an active object), in enable order.
  static const std::vector<Renderer*>& registered();
  uint64_t enableSequence() const { return _enableSequence; }

  // Runs when the renderer becomes enabled and active: cameras start drawing it.
  void OnEnable() override;
  // Runs when the renderer stops being enabled and active: cameras stop drawing it.
  void OnDisable() override;

 private:
  uint64_t _enableSequence = 0;
  EnabledList<Renderer>::Slot _slot;
};

}  // namespace engine
