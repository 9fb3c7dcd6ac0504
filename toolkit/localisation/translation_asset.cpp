/*
 * Ties texts to languages by position: the index of a language in langs is also the index of its
 * text in an entry. AddLanguage and RemoveLanguage change both sides together, and MergeCategory
 * and ReadData turn down entries with another text count. Lookups by name first become positions,
 * with -1 for a missing name, and GetText by position turns that into no text. The active language
 * is settled on first use and kept in the object, and the font's language is set with it.
 */
#include "toolkit/localisation/translation_asset.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"
#include "engine/render/font.h"

namespace vardeno::tools {

void TranslationEntry::RemoveTextLanguage(int index) {
  if (index >= 0 && index < NbLang()) _texts.erase(_texts.begin() + index);
}

bool TranslationCategory::ContainsEntry(const std::string& entry) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const TranslationEntry& e) { return e.Name() == entry; });
}

int TranslationCategory::ContainsEntry(const std::vector<TranslationEntry>& entries) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [&](const TranslationEntry& e) { return ContainsEntry(e.Name()); }));
}

void TranslationCategory::MergeKeepPresent(const std::vector<TranslationEntry>& entries) {
  // The check runs against the growing list, so of two given entries with the same new name only
  // the first is appended.
  for (const TranslationEntry& e : entries)
    if (!ContainsEntry(e.Name())) _entries.push_back(e);
}

void TranslationCategory::MergeKeepNew(const std::vector<TranslationEntry>& entries) {
  for (const TranslationEntry& e : entries) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const TranslationEntry& x) { return x.Name() == e.Name(); });
    // Erasing and appending moves a replaced entry to the end: A, B, C merged with a new A becomes
    // B, C, A. Positions looked up before the merge need looking up again.
    if (it != _entries.end()) _entries.erase(it);
    _entries.push_back(e);
  }
}

void TranslationCategory::AddEntriesLanguage() {
  for (TranslationEntry& e : _entries) e.AddTextLanguage();
}

void TranslationCategory::RemoveEntriesLanguage(int index) {
  for (TranslationEntry& e : _entries) e.RemoveTextLanguage(index);
}

TranslationAsset* TranslationAsset::LoadShipped() {
  if (auto* a = engine::Resources::Load<TranslationAsset>(RESOURCE_PATH)) return a;
  return engine::Resources::Load<TranslationAsset>(FALLBACK_PATH);
}

ESystemLanguage TranslationAsset::GetActiveLang() {
  if (cached && cachedLang != ESystemLanguage::Unknown) return cachedLang;
  ESystemLanguage device = engine::Device::SystemLanguage();
  auto has = [&](ESystemLanguage l) { return LangIndex(l) >= 0; };
  // English is the answer even when the table lacks it; LangIndex then gives -1 and GetText no
  // text.
  ESystemLanguage chosen = ESystemLanguage::English;
  // An exact match wins. Otherwise a simplified or traditional Chinese device takes plain Chinese
  // texts, and a plain Chinese device takes the simplified ones; a traditional device with only
  // simplified texts in the table gets English.
  if (has(device))
    chosen = device;
  else if (has(ESystemLanguage::Chinese) &&
           (device == ESystemLanguage::ChineseSimplified || device == ESystemLanguage::ChineseTraditional))
    chosen = ESystemLanguage::Chinese;
  else if (has(ESystemLanguage::ChineseSimplified) && device == ESystemLanguage::Chinese)
    chosen = ESystemLanguage::ChineseSimplified;
  cachedLang = chosen;
  cached = true;
  engine::Font::SetLanguage(engine::SystemLanguageCode(chosen));
  return chosen;
}

void TranslationAsset::SetActiveLang(ESystemLanguage language) {
  cachedLang = language;
  // Unknown clears the flag, so GetActiveLang asks the device again. Labels already filled keep
  // their text until Translation::RefreshAll or their next enable.
  cached = language != ESystemLanguage::Unknown;
  // Unknown: the font follows the language chosen at the next lookup.
  if (cached) engine::Font::SetLanguage(engine::SystemLanguageCode(language));
}

int TranslationAsset::LangIndex(ESystemLanguage language) const {
  auto it = std::find(langs.begin(), langs.end(), language);
  return it == langs.end() ? -1 : static_cast<int>(it - langs.begin());
}

int TranslationAsset::GetActiveLangIndex() { return LangIndex(GetActiveLang()); }

std::optional<std::string> TranslationAsset::GetText(int category, int entry, int lang) const {
  // The -1 of a failed lookup ends here as no text, before it could be cast to a huge size_t
  // index.
  if (category < 0 || entry < 0 || lang < 0 || category >= static_cast<int>(categories.size())) return std::nullopt;
  const TranslationCategory& c = categories[static_cast<size_t>(category)];
  if (entry >= c.NbEntries()) return std::nullopt;
  const TranslationEntry& e = c.Entries()[static_cast<size_t>(entry)];
  if (lang >= e.NbLang()) return std::nullopt;
  return e.Text()[static_cast<size_t>(lang)];
}

std::optional<std::string> TranslationAsset::GetText(const std::string& category, const std::string& entry) {
  // A missing category passes -1 to EntryIndex, which returns -1 in turn, so the bounds check in
  // GetText covers both names.
  int c = CategoryIndex(category);
  return GetText(c, EntryIndex(c, entry));
}

int TranslationAsset::CategoryIndex(const std::string& name) const {
  for (size_t i = 0; i < categories.size(); ++i)
    if (categories[i].Name() == name) return static_cast<int>(i);
  return -1;
}

int TranslationAsset::EntryIndex(int category, const std::string& name) const {
  if (category < 0 || category >= static_cast<int>(categories.size())) return -1;
  const auto& entries = categories[static_cast<size_t>(category)].Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Name() == name) return static_cast<int>(i);
  return -1;
}

bool TranslationAsset::AddCategory(std::string name) {
  // An empty name becomes "Category", so a second unnamed category is refused while the first
  // still bears that name.
  if (name.empty()) name = "Category";
  if (CategoryIndex(name) >= 0) return false;
  categories.emplace_back(name);
  return true;
}

bool TranslationAsset::RemoveCategory(const std::string& name) {
  int i = CategoryIndex(name);
  if (i < 0) return false;
  categories.erase(categories.begin() + i);
  return true;
}

bool TranslationAsset::ClearCategory(const std::string& name) {
  int i = CategoryIndex(name);
  if (i < 0) return false;
  categories[static_cast<size_t>(i)].Entries().clear();
  return true;
}

bool TranslationAsset::RenameCategory(const std::string& oldName, const std::string& newName) {
  if (CategoryIndex(newName) >= 0) return false;
  for (auto it = categories.rbegin(); it != categories.rend(); ++it)
    if (it->Name() == oldName) {
      it->SetName(newName);
      return true;
    }
  return false;
}

int TranslationAsset::CheckMerge(const std::string& name, const std::vector<TranslationEntry>& entries) const {
  int i = CategoryIndex(name);
  // -1 means there is no such category, while 0 means it exists and no name clashes.
  return i < 0 ? -1 : categories[static_cast<size_t>(i)].ContainsEntry(entries);
}

bool TranslationAsset::MergeCategory(const std::string& name, const std::vector<TranslationEntry>& entries,
                                     bool hardMerge) {
  // Text counts are checked before anything is changed, so a refused merge leaves the table as it
  // was. With three languages, one entry of two texts refuses the whole list.
  for (const TranslationEntry& e : entries)
    if (e.NbLang() != static_cast<int>(langs.size())) return false;
  int i = CategoryIndex(name);
  if (i < 0) return false;
  TranslationCategory& c = categories[static_cast<size_t>(i)];
  if (hardMerge)
    c.MergeKeepNew(entries);
  else
    c.MergeKeepPresent(entries);
  return true;
}

void TranslationAsset::AddLanguage(ESystemLanguage language) {
  if (LangIndex(language) >= 0) return;
  langs.push_back(language);
  // Each entry gets an empty text at the end, matching the place of the new language; texts
  // already there keep their index.
  for (TranslationCategory& c : categories) c.AddEntriesLanguage();
}

void TranslationAsset::RemoveLanguage(ESystemLanguage language) {
  int i = LangIndex(language);
  if (i < 0) return;
  // Later languages move down by one in langs and in the entries alike: removing index 1 of three
  // turns index 2 into 1.
  for (TranslationCategory& c : categories) c.RemoveEntriesLanguage(i);
  langs.erase(langs.begin() + i);
}

nlohmann::json TranslationAsset::ToJson() const {
  nlohmann::json out;
  out["$type"] = TYPE_NAME;
  nlohmann::json names = nlohmann::json::array();
  for (ESystemLanguage l : langs) names.push_back(std::string(engine::SystemLanguageName(l)));
  out["langs"] = names;
  nlohmann::json cats = nlohmann::json::array();
  for (const TranslationCategory& c : categories) {
    nlohmann::json entries = nlohmann::json::array();
    for (const TranslationEntry& e : c.Entries()) entries.push_back({{"name", e.Name()}, {"texts", e.Text()}});
    cats.push_back({{"name", c.Name()}, {"entries", entries}});
  }
  out["categories"] = cats;
  return out;
}

void TranslationAsset::ReadData(const nlohmann::json& data) {
  langs.clear();
  categories.clear();
  // Languages are read before the entries, since each entry's text count is checked against them.
  for (const auto& name : data.value("langs", nlohmann::json::array())) {
    ESystemLanguage l = engine::SystemLanguageFromName(name.get<std::string>());
    if (l == ESystemLanguage::Unknown) throw std::runtime_error("unknown language " + name.get<std::string>());
    langs.push_back(l);
  }
  for (const auto& c : data.value("categories", nlohmann::json::array())) {
    TranslationCategory category(c.value("name", std::string()));
    for (const auto& e : c.value("entries", nlohmann::json::array())) {
      TranslationEntry entry(e.value("name", std::string()), e.value("texts", std::vector<std::string>()));
      // An entry without "texts" has a count of 0 and so passes only in a table with no languages.
      if (entry.NbLang() != static_cast<int>(langs.size()))
        throw std::runtime_error("entry " + category.Name() + "/" + entry.Name() + " has " +
                                 std::to_string(entry.NbLang()) + " texts for " + std::to_string(langs.size()) +
                                 " languages");
      category.Entries().push_back(std::move(entry));
    }
    categories.push_back(std::move(category));
  }
}

}  // namespace vardeno::tools
