/*
 * Lets a sorting group take its layer by name: the name is resolved to an id at once, and only the
 * id is stored.
 */
#include "engine/render/sorting_group.h"

#include "engine/core/log.h"
#include "engine/render/sorting_layer.h"

namespace engine {

std::string SortingGroup::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }

void SortingGroup::SetSortingLayerName(std::string_view name) {
  int id = SortingLayer::NameToID(name);
  if (id < 0) {
    Log::Warning("SortingGroup: no sorting layer named \"" + std::string(name) + "\"");
    return;
  }
  sortingLayerID = id;
}

}  // namespace engine
