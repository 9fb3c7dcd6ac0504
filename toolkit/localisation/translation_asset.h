#pragma once
// The translation table: categories of named entries, each entry one text per supported
// language, plus the authoring operations the table tool builds and merges it with.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/device/device.h"
#include "toolkit/framework/scriptable_override.h"

namespace vardeno::tools {

using ESystemLanguage = engine::ESystemLanguage;

class TranslationEntry {
 public:
  TranslationEntry() = default;
  TranslationEntry(std::string name, std::vector<std::string> texts) : _name(std::move(name)), _texts(std::move(texts)) {}

  const std::string& Name() const { return _name; }
  void SetName(const std::string& name) { _name = name; }
  const std::vector<std::string>& Text() const { return _texts; }
  std::vector<std::string>& Text() { return _texts; }
  int NbLang() const { return static_cast<int>(_texts.size()); }
  void AddTextLanguage() { _texts.emplace_back(); }
  void RemoveTextLanguage(int index);
  bool operator==(const TranslationEntry&) const = default;

 private:
  std::string _name;
  std::vector<std::string> _texts;
};

class TranslationCategory {
 public:
  TranslationCategory() = default;
  explicit TranslationCategory(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  void SetName(const std::string& name) { _name = name; }
  int NbEntries() const { return static_cast<int>(_entries.size()); }
  const std::vector<TranslationEntry>& Entries() const { return _entries; }
  std::vector<TranslationEntry>& Entries() { return _entries; }
  // An entry of that name exists (names are matched first found).
  bool ContainsEntry(const std::string& entry) const;
  // How many of the given entries' names exist.
  int ContainsEntry(const std::vector<TranslationEntry>& entries) const;
  // Appends the entries whose name is not present; existing ones stay as they are.
  void MergeKeepPresent(const std::vector<TranslationEntry>& entries);
  // Each given entry replaces the one of the same name (removed, the new one appended at the
  // end) or is appended.
  void MergeKeepNew(const std::vector<TranslationEntry>& entries);
  void AddEntriesLanguage();
  void RemoveEntriesLanguage(int index);
  bool operator==(const TranslationCategory&) const = default;

 private:
  std::string _name;
  std::vector<TranslationEntry> _entries;
};

class TranslationAsset : public ScriptableOverride<TranslationAsset> {
  ENGINE_ASSET(TranslationAsset)

  static constexpr const char* RESOURCE_PATH = "Translations/TranslationsAsset";
  static constexpr const char* FALLBACK_PATH = "TranslationsAsset";
  // The shipped table at its first path, else its second; none when neither holds one.
  static TranslationAsset* LoadShipped();

  std::vector<TranslationCategory> categories;
  std::vector<ESystemLanguage> langs;
  ESystemLanguage cachedLang = ESystemLanguage::Unknown;
  bool cached = false;

  void Init() override {}

  // The active language: chosen once from the device's language (see the body for the
  // Chinese variants and the English fallback), then cached in this object for the run.
  ESystemLanguage GetActiveLang();
  ESystemLanguage CachedLang() const { return cached ? cachedLang : ESystemLanguage::Unknown; }
  // Chooses the active language by hand (the grown-ups' language setting); Unknown goes back
  // to the device's.
  void SetActiveLang(ESystemLanguage language);
  int GetActiveLangIndex();
  int LangIndex(ESystemLanguage language) const;
  std::optional<std::string> GetText(int category, int entry, int lang) const;
  std::optional<std::string> GetText(int category, int entry) { return GetText(category, entry, GetActiveLangIndex()); }
  // By names, for code that builds its labels itself; none when either is missing.
  std::optional<std::string> GetText(const std::string& category, const std::string& entry);
  // Positions of a category and of an entry in it; -1 when missing.
  int CategoryIndex(const std::string& name) const;
  int EntryIndex(int category, const std::string& name) const;
  const std::vector<ESystemLanguage>& Langs() const { return langs; }
  const std::vector<TranslationCategory>& Categories() const { return categories; }

  // Authoring.
  bool AddCategory(std::string name);
  bool RemoveCategory(const std::string& name);
  bool ClearCategory(const std::string& name);
  bool RenameCategory(const std::string& oldName, const std::string& newName);
  int CheckMerge(const std::string& name, const std::vector<TranslationEntry>& entries) const;
  bool MergeCategory(const std::string& name, const std::vector<TranslationEntry>& entries, bool hardMerge);
  void AddLanguage(ESystemLanguage language);
  void RemoveLanguage(ESystemLanguage language);

  // The table as stored ("$type", "langs" by name, "categories").
  nlohmann::json ToJson() const;

 protected:
  // Throws on a malformed table (an entry whose text count differs from the languages').
  void ReadData(const nlohmann::json& data) override;
};

}  // namespace vardeno::tools
