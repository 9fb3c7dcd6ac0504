/*
 * Keeps the registry of enabled renderers and resolves sorting layer names to the ids that
 * renderers store. Enabling stamps a renderer with a rising sequence number and adds it through
 * its own slot; disabling or destroying it removes it through that same slot.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/sorting_layer.h"

namespace engine {
namespace {

EnabledList<Renderer>& Registry() {
  static auto* list = new EnabledList<Renderer>();  // renderers may outlive static teardown
  return *list;
}
uint64_t g_sequence = 0;

}  // namespace

// The slot and sequence start fresh in a copy: they describe the other renderer's registration.
Renderer::Renderer(const Renderer& other)
    : Component(other), sortingLayerID(other.sortingLayerID), sortingOrder(other.sortingOrder) {}

Renderer::~Renderer() { Registry().Remove(_slot); }

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }

void Renderer::SetSortingLayerName(std::string_view name) {
  int id = SortingLayer::NameToID(name);
  if (id < 0) {
    Log::Warning("Renderer: no sorting layer named \"" + std::string(name) + "\"");
    return;
  }
  sortingLayerID = id;
}

const std::vector<Renderer*>& Renderer::registered() { return Registry().items(); }

void Renderer::OnEnable() {
  _enableSequence = ++g_sequence;
  Registry().Add(this, _slot);
}

void Renderer::OnDisable() { Registry().Remove(_slot); }

}  // namespace engine
