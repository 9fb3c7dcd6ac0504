#pragma once
// Sorting layers: named bands drawn in a fixed order (a higher value draws later, on top).
// "Default" always exists with id 0. Ids stay fixed once made; the order can be redefined.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
 public:
  // Makes the layers exist in this order, back to front; "Default" goes where it is listed
  // (first when not listed). Layers not listed keep their ids and move behind the listed ones.
  static void Define(const std::vector<std::string>& backToFront);
  // The id of a layer, made at the front when new.
  static int Add(std::string_view name);
  // -1 when no layer has that name ("Default" is 0).
  static int NameToID(std::string_view name);
  // "" for an unknown id.
  static std::string IDToName(int id);
  static bool IsValid(int id);
  // Draw position of a layer; unknown ids sort like "Default".
  static int GetLayerValueFromID(int id);
  static std::vector<std::string> layerNames();
  // Back to "Default" alone (tests).
  static void Reset();
};

}  // namespace engine
