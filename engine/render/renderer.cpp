#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/sorting_layer.h"

namespace engine {
namespace {

std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> renderers;
  return renderers;
}
uint64_t g_sequence = 0;

}  // namespace

Renderer::Renderer(const Renderer& other)
    : Component(other), sortingLayerID(other.sortingLayerID), sortingOrder(other.sortingOrder) {}

Renderer::~Renderer() { std::erase(Registry(), this); }

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }

void Renderer::SetSortingLayerName(std::string_view name) {
  int id = SortingLayer::NameToID(name);
  if (id < 0) {
    Log::Warning("Renderer: no sorting layer named \"" + std::string(name) + "\"");
    return;
  }
  sortingLayerID = id;
}

const std::vector<Renderer*>& Renderer::registered() { return Registry(); }

void Renderer::OnEnable() {
  _enableSequence = ++g_sequence;
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}

void Renderer::OnDisable() { std::erase(Registry(), this); }

}  // namespace engine
