/*
 * Start settles which replacer of a hierarchy leads and captures the label's text and the other
 * replacers. LateUpdate needs that capture: it applies the values in gathered order to the first
 * text, so the tokens survive for the next frame. Replacers that do not lead write nothing.
 */
#include "toolkit/localisation/text_replacer.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace vardeno::tools {

std::string TextReplacerBase::ReplaceAll(std::string text, const std::string& token, const std::string& value) {
  // An empty token matches at every position, which would keep the loop going without end.
  if (token.empty()) return text;
  // Searching resumes after the inserted value, so a value may hold the token itself: "{0}"
  // replaced by "a{0}" gives "a{0}".
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

void TextReplacerBase::Start() {
  // This object's own replacers first, then each child's hierarchy in child order.
  std::vector<TextReplacerBase*> gathered = gameObject().GetComponentsInChildren<TextReplacerBase>(true);
  bool otherLeads = false;
  for (TextReplacerBase* r : gathered)
    if (r != this && r->isFirst) otherLeads = true;
  isFirst = !otherLeads;
  area = gameObject().GetComponent<engine::Text>();
  if (isFirst) {
    if (area) initialText = area->text;
    replacers.clear();
    for (TextReplacerBase* r : gathered)
      if (r != this) replacers.emplace_back(r);
  }
  InitData();
}

void TextReplacerBase::LateUpdate() {
  if (!isFirst) return;
  UpdateReplace();
  if (area) area->text = ReplaceAll(initialText, toReplace, ReplaceBy());
  for (auto& r : replacers) {
    if (!r) continue;
    r->UpdateReplace();
    if (area) area->text = ReplaceAll(area->text, r->toReplace, r->ReplaceBy());
  }
}

void TextReplacer::OnInit(const DialogBox_DataElement* data) {
  if (auto* s = dynamic_cast<const DialogBox_StringData*>(data)) replaceBy = s->text;
}

void TextReplacer_Version::InitData() { _version = engine::Resources::LoadText(RESOURCE_PATH).value_or(""); }

}  // namespace vardeno::tools
