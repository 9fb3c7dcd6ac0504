/*
 * Moves translation tables to and from PO files, one file per language, and loads and saves the
 * whole table as JSON. Export runs WritePo for each language; import runs ParsePo on every file
 * and only then hands all results to MergePo, so a file that cannot be parsed leaves the table
 * untouched. The msgctxt "Category::Entry" ties a message to its table entry; the msgid is only
 * source text for the translator. Failures return false with a message in *error.
 */
#include "toolkit/localisation/po_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/storage.h"

namespace vardeno::tools {
namespace {

// MergePo splits at the first separator, so "Menu::a::b" means category "Menu" and entry "a::b".
// Its substr(sep + 2) relies on this string being two characters long.
constexpr const char* CONTEXT_SEPARATOR = "::";

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// A keyword line, with multi-line strings split after each line break as PO editors do.
void WriteField(std::ostringstream& out, const char* keyword, const std::string& value) {
  // An empty value, or one whose only line break is its last character, stays on one line.
  // Otherwise "a\nb" becomes an empty string after the keyword, then "a\n" and "b" on lines of
  // their own, which ParsePo joins again.
  if (value.find('\n') == std::string::npos || value.find('\n') == value.size() - 1) {
    out << keyword << ' ' << Quote(value) << '\n';
    return;
  }
  out << keyword << " \"\"\n";
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find('\n', start);
    end = end == std::string::npos ? value.size() : end + 1;
    out << Quote(value.substr(start, end - start)) << '\n';
    start = end;
  }
}

// Appends the text between the first and the last quote to *out, undoing the escapes that Quote
// writes; other escapes are errors. A lone quote fails because b equals a, and a backslash right
// before the closing quote fails because nothing is left to escape.
bool Unquote(const std::string& s, std::string* out) {
  size_t a = s.find('"'), b = s.rfind('"');
  if (a == std::string::npos || b <= a) return false;
  for (size_t i = a + 1; i < b; ++i) {
    char c = s[i];
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i >= b) return false;
    switch (s[i]) {
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      case 'r': *out += '\r'; break;
      case '"': *out += '"'; break;
      case '\\': *out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

// Removing \r lets ParsePo read files with Windows line ends, since getline leaves it on the line.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

std::string WritePo(const TranslationAsset& table, ESystemLanguage language) {
  int lang = table.LangIndex(language);
  int english = table.LangIndex(ESystemLanguage::English);
  std::ostringstream out;
  out << "# Brookmere translations: " << engine::SystemLanguageName(language) << "\n";
  out << "msgid \"\"\nmsgstr \"\"\n";
  out << "\"Project-Id-Version: Brookmere\\n\"\n";
  out << "\"Language: " << engine::SystemLanguageCode(language) << "\\n\"\n";
  out << "\"MIME-Version: 1.0\\n\"\n";
  out << "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  out << "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const TranslationCategory& c : table.Categories())
    for (const TranslationEntry& e : c.Entries()) {
      // The bounds check covers a table without English and an entry with fewer texts than
      // languages. The entry name then stands in, because PO reserves an empty msgid for the
      // header.
      std::string source = english >= 0 && english < e.NbLang() ? e.Text()[static_cast<size_t>(english)] : "";
      if (source.empty()) source = e.Name();
      out << '\n';
      WriteField(out, "msgctxt", c.Name() + CONTEXT_SEPARATOR + e.Name());
      WriteField(out, "msgid", source);
      WriteField(out, "msgstr", lang >= 0 && lang < e.NbLang() ? e.Text()[static_cast<size_t>(lang)] : "");
    }
  return out.str();
}

bool ParsePo(const std::string& text, PoFile* out, std::string* error) {
  *out = PoFile();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  PoMessage current;
  // Points at the part of current that a following bare string line extends; null means such a
  // line is an error.
  std::string* field = nullptr;
  bool haveId = false;
  std::string header;
  bool headerSeen = false;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  auto finish = [&]() {
    if (!haveId) return;
    // Only the first message with neither id nor context is taken as the header. A later one is
    // stored like any other, and MergePo rejects it for its missing context.
    if (current.id.empty() && current.context.empty() && !headerSeen) {
      header = current.text;
      headerSeen = true;
    } else {
      out->messages.push_back(current);
    }
    current = PoMessage();
    haveId = false;
    field = nullptr;
  };
  while (std::getline(in, line)) {
    ++number;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') {
      if (t.rfind("#~", 0) != 0) continue;  // comments; obsolete entries are dropped
      continue;
    }
    std::string value;
    if (t[0] == '"') {
      if (!field) return fail("a string outside a message");
      if (!Unquote(t, &value)) return fail("a malformed string");
      *field += value;
      continue;
    }
    std::string keyword = t.substr(0, t.find_first_of(" \t"));
    if (!Unquote(t.substr(keyword.size()), &value)) return fail("a malformed string after " + keyword);
    if (keyword == "msgctxt") {
      // msgctxt opens a message, so the previous one is closed here. The msgid that follows finds
      // haveId false and does not call finish(), which would wipe the context just read.
      finish();
      current.context = value;
      field = &current.context;
    } else if (keyword == "msgid") {
      if (haveId) finish();
      current.id = value;
      field = &current.id;
      haveId = true;
    } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
      // msgstr[0] is tested before the general "msgstr[" prefix, so a plural message keeps its
      // first form as its text.
      if (!haveId) return fail("msgstr without msgid");
      current.text = value;
      field = &current.text;
    } else if (keyword == "msgid_plural" || keyword.rfind("msgstr[", 0) == 0) {
      field = nullptr;  // plural forms are not used by the table
    } else {
      return fail("unknown keyword '" + keyword + "'");
    }
  }
  // No keyword follows the last message, so it has to be closed here.
  finish();
  std::istringstream headerLines(header);
  // The header's \n escapes are real line breaks by now. "Language:" has 9 characters, so
  // "Language: fr" leaves " fr", trimmed to "fr"; a "Language-Team:" line does not match.
  while (std::getline(headerLines, line))
    if (line.rfind("Language:", 0) == 0) out->language = engine::SystemLanguageFromLocale(Trim(line.substr(9)));
  if (out->language == ESystemLanguage::Unknown) {
    *error = "no known language in the header's \"Language:\" line";
    return false;
  }
  return true;
}

bool MergePo(TranslationAsset& table, const std::vector<PoFile>& files, std::string* error) {
  // Check every context first, so that a bad file changes nothing.
  for (const PoFile& f : files)
    for (const PoMessage& m : f.messages) {
      size_t sep = m.context.find(CONTEXT_SEPARATOR);
      if (sep == std::string::npos || sep == 0) {
        *error = "message '" + m.id + "' has no \"Category::Entry\" context";
        return false;
      }
    }
  // Languages go in first because the code below uses LangIndex as an array index and sizes new
  // entries by Langs().
  for (const PoFile& f : files) table.AddLanguage(f.language);
  // Categories and entries in the order first met: the table's, then the files'.
  std::vector<std::pair<std::string, std::vector<TranslationEntry>>> merged;
  // Finds or creates the category. The returned reference points into merged and may dangle once
  // another category is added, so it is fetched anew for each message.
  auto category = [&](const std::string& name) -> std::vector<TranslationEntry>& {
    for (auto& [n, entries] : merged)
      if (n == name) return entries;
    merged.emplace_back(name, std::vector<TranslationEntry>());
    return merged.back().second;
  };
  for (const TranslationCategory& c : table.Categories()) {
    auto& entries = category(c.Name());
    for (const TranslationEntry& e : c.Entries())
      if (std::none_of(entries.begin(), entries.end(), [&](const TranslationEntry& x) { return x.Name() == e.Name(); }))
        entries.push_back(e);
  }
  for (const PoFile& f : files) {
    int lang = table.LangIndex(f.language);
    for (const PoMessage& m : f.messages) {
      size_t sep = m.context.find(CONTEXT_SEPARATOR);
      std::string cat = m.context.substr(0, sep), name = m.context.substr(sep + 2);
      auto& entries = category(cat);
      auto it = std::find_if(entries.begin(), entries.end(), [&](const TranslationEntry& e) { return e.Name() == name; });
      if (it == entries.end()) {
        // A new entry starts with an empty text for every language. The insertion invalidates the
        // iterator, hence the new one.
        entries.emplace_back(name, std::vector<std::string>(table.Langs().size()));
        it = entries.end() - 1;
      }
      // The file wins over the table, even with an empty msgstr, and a later file wins over an
      // earlier one of the same language.
      it->Text()[static_cast<size_t>(lang)] = m.text;
    }
  }
  for (auto& [name, entries] : merged) {
    table.AddCategory(name);
    if (!table.MergeCategory(name, entries, true)) {
      *error = "cannot merge the category " + name;
      return false;
    }
  }
  return true;
}

bool ExportPoDirectory(const TranslationAsset& table, const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (ESystemLanguage l : table.Langs()) {
    std::filesystem::path file = dir / (std::string(engine::SystemLanguageCode(l)) + ".po");
    if (!engine::Storage::WriteTextAtomic(file, WritePo(table, l), error)) return false;
  }
  return true;
}

bool ImportPoDirectory(TranslationAsset& table, const std::filesystem::path& dir, std::string* error) {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".po") paths.push_back(e.path());
  if (ec) {
    *error = "cannot read " + dir.string() + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting makes the order in which new languages join the table
  // repeatable.
  std::sort(paths.begin(), paths.end());
  std::vector<PoFile> files;
  for (const auto& p : paths) {
    auto text = engine::Storage::ReadText(p);
    PoFile f;
    std::string why;
    if (!text || !ParsePo(*text, &f, &why)) {
      *error = p.string() + ": " + (text ? why : "cannot read the file");
      return false;
    }
    files.push_back(std::move(f));
  }
  // Files in name order; the languages already in the table keep their places.
  return MergePo(table, files, error);
}

bool ReadTableFile(const std::filesystem::path& file, TranslationAsset* table, std::string* error) {
  auto text = engine::Storage::ReadText(file);
  if (!text) {
    *error = "cannot read " + file.string();
    return false;
  }
  try {
    table->Read(nlohmann::json::parse(*text));
  } catch (const std::exception& e) {
    *error = file.string() + ": " + e.what();
    return false;
  }
  return true;
}

bool WriteTableFile(const TranslationAsset& table, const std::filesystem::path& file, std::string* error) {
  // The false turns off ASCII escaping, so accented and non-Latin texts stay readable in the file.
  return engine::Storage::WriteTextAtomic(file, table.ToJson().dump(2, ' ', false) + "\n", error);
}

}  // namespace vardeno::tools
