#pragma once
// Base of everything a camera draws from the scene (mesh and sprite renderers). Enabled
// renderers on active objects are registered with the render system, which reads them
// once per frame; renderers never draw by themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& other);
  ~Renderer() override;

  // Sorting of transparent things (sprites): by layer, then by order, then back to front.
  int sortingLayerID = 0;
  int sortingOrder = 0;
  std::string sortingLayerName() const;
  // Unknown names log a warning and keep the current layer.
  void SetSortingLayerName(std::string_view name);

  // Every renderer currently registered (enabled, on an active object), in enable order.
  static const std::vector<Renderer*>& registered();
  uint64_t enableSequence() const { return _enableSequence; }

  // Runs when the renderer becomes enabled and active: cameras start drawing it.
  void OnEnable() override;
  // Runs when the renderer stops being enabled and active: cameras stop drawing it.
  void OnDisable() override;

 private:
  uint64_t _enableSequence = 0;
};

}  // namespace engine
