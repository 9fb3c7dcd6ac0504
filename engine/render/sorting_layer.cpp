/*
 * Keeps the list of sorting layers, in which a layer's index is its draw position and its id is a
 * separate number that reordering leaves alone. New ids come from one rising counter, so none is
 * handed out twice until Reset.
 */
#include "engine/render/sorting_layer.h"

#include <algorithm>

namespace engine {
namespace {

struct Layer {
  int id;
  std::string name;
};

// In draw order, back to front.
std::vector<Layer>& Layers() {
  static std::vector<Layer> layers{{0, "Default"}};
  return layers;
}
int& NextId() {
  static int next = 1;
  return next;
}

}  // namespace

// Joins three parts: Default if not listed, the unlisted layers in their old order, then the
// listed ones. From Default, A (1), B (2), listing B and C gives Default, A, B, C, where B keeps 2
// and C gets 3.
void SortingLayer::Define(const std::vector<std::string>& backToFront) {
  std::vector<Layer> ordered;
  for (const std::string& n : backToFront) {
    // A repeated name counts at its first place. Without this check a new name listed twice would
    // get two ids, as it is not in Layers() yet.
    if (std::any_of(ordered.begin(), ordered.end(), [&](const Layer& l) { return l.name == n; })) continue;
    int id = NameToID(n);
    if (id < 0) id = NextId()++;
    ordered.push_back({id, n});
  }
  std::vector<Layer> rest;
  for (const Layer& l : Layers())
    if (std::none_of(ordered.begin(), ordered.end(), [&](const Layer& o) { return o.id == l.id; })) rest.push_back(l);
  bool defaultListed = std::any_of(ordered.begin(), ordered.end(), [](const Layer& l) { return l.id == 0; });
  std::vector<Layer> result;
  if (!defaultListed) result.push_back({0, "Default"});
  for (const Layer& l : rest)
    if (l.id != 0) result.push_back(l);
  result.insert(result.end(), ordered.begin(), ordered.end());
  Layers() = std::move(result);
}

int SortingLayer::Add(std::string_view name) {
  int id = NameToID(name);
  if (id >= 0) return id;
  id = NextId()++;
  Layers().push_back({id, std::string(name)});
  return id;
}

int SortingLayer::NameToID(std::string_view name) {
  for (const Layer& l : Layers())
    if (l.name == name) return l.id;
  return -1;
}

std::string SortingLayer::IDToName(int id) {
  for (const Layer& l : Layers())
    if (l.id == id) return l.name;
  return "";
}

bool SortingLayer::IsValid(int id) { return !IDToName(id).empty(); }

int SortingLayer::GetLayerValueFromID(int id) {
  const auto& layers = Layers();
  // Default's index is found during the scan because it need not be 0: after defining Back,
  // Default it is 1, and an unknown id then returns 1.
  int defaultValue = 0;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].id == id) return static_cast<int>(i);
    if (layers[i].id == 0) defaultValue = static_cast<int>(i);
  }
  return defaultValue;
}

std::vector<std::string> SortingLayer::layerNames() {
  std::vector<std::string> out;
  for (const Layer& l : Layers()) out.push_back(l.name);
  return out;
}

// Numbering restarts at 1, so an id kept from before may later name a different layer.
void SortingLayer::Reset() {
  Layers() = {{0, "Default"}};
  NextId() = 1;
}

}  // namespace engine
