#pragma once
// The translation table as gettext PO files, one per language, so that translators work in
// their usual editors. Each entry is one message: its context is "Category::Entry", its id the
// English text (the entry name when there is none), its string the language's text. Importing
// merges the files back through the table's authoring operations: languages and categories
// that are new are added, entries are replaced in their order, and a round trip changes nothing.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "toolkit/localisation/translation_asset.h"

namespace vardeno::tools {

struct PoMessage {
  std::string context;
  std::string id;
  std::string text;
};

struct PoFile {
  ESystemLanguage language = ESystemLanguage::Unknown;
  std::vector<PoMessage> messages;
};

// The file of one language of the table.
std::string WritePo(const TranslationAsset& table, ESystemLanguage language);
// False with a message (file line and why) on a malformed file or an unknown language.
bool ParsePo(const std::string& text, PoFile* out, std::string* error);
// Adds the files' languages, categories and texts to the table; false with a message when a
// context is malformed (the table is then unchanged).
bool MergePo(TranslationAsset& table, const std::vector<PoFile>& files, std::string* error);

// One "<code>.po" file per language into dir (created); false with a message on failure.
bool ExportPoDirectory(const TranslationAsset& table, const std::filesystem::path& dir, std::string* error);
// Every .po file of dir, in name order, merged into the table.
bool ImportPoDirectory(TranslationAsset& table, const std::filesystem::path& dir, std::string* error);

// A table file read and written as JSON.
bool ReadTableFile(const std::filesystem::path& file, TranslationAsset* table, std::string* error);
bool WriteTableFile(const TranslationAsset& table, const std::filesystem::path& file, std::string* error);

}  // namespace vardeno::tools
