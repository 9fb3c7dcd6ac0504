#pragma once
// Labels that show their text in the active language, and a text reference other components
// hold (dialog boxes, the feedback mail).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "toolkit/localisation/translation_asset.h"

namespace vardeno::tools {

class Translation : public engine::Component {
  ENGINE_COMPONENT(Translation)

  engine::Ref<TranslationAsset> translations;
  std::vector<engine::Ref<engine::Text>> texts;
  int category = -1;
  std::string catName;
  int entry = -1;
  std::string entName;

  // Points the label at an entry by names (positions looked up in the asset; -1 when missing).
  void SetEntry(const std::string& categoryName, const std::string& entryName);
  // Runs the wake-up and enable steps again, after the reference or positions changed.
  void Reenable();
  // Refills every enabled label (after the active language was changed by hand).
  static void RefreshAll();

  // Once, when first active: finds the shipped table when none is set, gathers the labels.
  void Awake() override;
  // Every time it is enabled: fills the labels.
  void OnEnable() override;
};

struct TranslationData {
  engine::Ref<TranslationAsset> reference;
  int category = -1;
  std::string catName;
  int entry = -1;
  std::string entName;

  // "No translation file found" without a table; else the text, which may be missing.
  std::optional<std::string> Text() const;
  std::string ToString() const { return Text().value_or(""); }
};

}  // namespace vardeno::tools
