/*
 * Resolves names to table positions once, then fills labels by position and active language.
 * SetEntry stores the positions without touching a label; Reenable or the next enable shows them.
 * Awake must come before OnEnable, which needs its table and gathered labels.
 */
#include "toolkit/localisation/translation.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace vardeno::tools {

void Translation::SetEntry(const std::string& categoryName, const std::string& entryName) {
  catName = categoryName;
  entName = entryName;
  if (!translations) translations = TranslationAsset::LoadShipped();
  // Without a table both positions are -1, which OnEnable takes as nothing to show, leaving the
  // labels as they are.
  category = translations ? translations->CategoryIndex(categoryName) : -1;
  entry = translations ? translations->EntryIndex(category, entryName) : -1;
}

void Translation::Awake() {
  if (!translations) translations = TranslationAsset::LoadShipped();
  texts.clear();
  for (engine::Text* t : gameObject().GetComponents<engine::Text>()) texts.emplace_back(t);
}

void Translation::OnEnable() {
  if (!translations || category < 0 || entry < 0 || texts.empty()) return;
  // A text missing from the table empties the labels.
  std::string text = translations->GetText(category, entry, translations->GetActiveLangIndex()).value_or("");
  for (auto& label : texts)
    if (label) label->text = text;
}

void Translation::Reenable() {
  Awake();
  OnEnable();
}

void Translation::RefreshAll() {
  for (Translation* t : engine::FindObjectsOfType<Translation>())
    if (t->isActiveAndEnabled()) t->OnEnable();
}

std::optional<std::string> TranslationData::Text() const {
  if (!reference) return std::string("No translation file found");
  return reference->GetText(category, entry);
}

}  // namespace vardeno::tools
