#pragma once
// Makes every renderer under its object sort as one unit against the renderers around it:
// the group takes the place of its members in the transparent order (by its own layer,
// order and distance), and the members sort among themselves inside it.
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class SortingGroup : public Component {
  ENGINE_COMPONENT(SortingGroup)

  int sortingLayerID = 0;
  int sortingOrder = 0;
  std::string sortingLayerName() const;
  // Unknown names log a warning and keep the current layer.
  void SetSortingLayerName(std::string_view name);
};

}  // namespace engine
