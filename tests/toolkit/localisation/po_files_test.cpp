/*
 * Checks that translation tables can leave as PO text, one file per language, and come back
 * without loss. The first test drives the command line tool on a copy of the shipped table: export
 * to a folder, import from it, compare the files. The others stay in memory, where WritePo and
 * ParsePo turn a table into messages and MergePo puts messages back. Refusals must name their
 * cause and leave the table as it was.
 */
#include "toolkit/localisation/po_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/engine_test.h"
#include "tests/support/tool_run.h"

using namespace vardeno::tools;
using L = engine::ESystemLanguage;

namespace {

class PoFilesTest : public testsupport::EngineTest {
 protected:
  std::filesystem::path Dir() const { return engine::Storage::PersistentDataPath(); }
  static std::string Shipped() { return std::string(BM_CONTENT_DIR) + "/resources/Translations/TranslationsAsset.json"; }
};

TEST_F(PoFilesTest, TheShippedTableSurvivesARoundTripThroughTheToolUnchanged) {
  std::filesystem::path table = Dir() / "table.json";
  std::filesystem::path po = Dir() / "po";
  // The import writes to the table it is given, so the tool works on a copy and the shipped file
  // stays as the reference.
  std::filesystem::copy_file(Shipped(), table);
  auto exported = testsupport::RunTool("brookmere-l10n", "export " + po.string() + " --table " + table.string());
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  auto fr = engine::Storage::ReadText(po / "fr.po");
  ASSERT_TRUE(fr);
  // The header holds a backslash followed by n, not a line break, hence the doubled escape.
  EXPECT_NE(fr->find("\"Language: fr\\n\""), std::string::npos);
  EXPECT_NE(fr->find("msgctxt \"GrownUps::Title\"\nmsgid \"For grown-ups\"\nmsgstr \"Pour les grands\""),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(po / "ar.po"));
  EXPECT_TRUE(std::filesystem::exists(po / "ja.po"));
  auto imported = testsupport::RunTool("brookmere-l10n", "import " + po.string() + " --table " + table.string());
  ASSERT_EQ(imported.exitCode, 0) << imported.output;
  // Compares the whole text, so order and formatting must survive as well as the translations.
  EXPECT_EQ(engine::Storage::ReadText(table), engine::Storage::ReadText(Shipped()));
}

TEST_F(PoFilesTest, ImportMergesEditsNewLanguagesAndEntries) {
  TranslationAsset t;
  t.langs = {L::English, L::French};
  t.AddCategory("Menu");
  t.MergeCategory("Menu", {{"Play", {"Play", "Jouer"}}, {"Note", {"two\nlines \"quoted\"", ""}}}, false);
  PoFile de, fr;
  std::string error;
  ASSERT_TRUE(ParsePo(WritePo(t, L::French), &fr, &error)) << error;
  EXPECT_EQ(fr.language, L::French);
  // Two entries give two messages; the header with the empty msgid is not counted.
  ASSERT_EQ(fr.messages.size(), 2u);
  EXPECT_EQ(fr.messages[1].id, "two\nlines \"quoted\"");
  fr.messages[1].text = "deux\nlignes";
  // Covers several rules at once: de_DE is read as German despite its region, a message marked
  // fuzzy is still merged, "Spie" and "len" on separate lines join into "Spielen", and Help is a
  // category the table does not have yet.
  const char* german =
      "msgid \"\"\nmsgstr \"\"\n\"Language: de_DE\\n\"\n\n"
      "#, fuzzy\nmsgctxt \"Menu::Play\"\nmsgid \"Play\"\nmsgstr \"Spie\"\n\"len\"\n\n"
      "msgctxt \"Help::Hint\"\nmsgid \"Hint\"\nmsgstr \"Tipp\"\n";
  ASSERT_TRUE(ParsePo(german, &de, &error)) << error;
  ASSERT_TRUE(MergePo(t, {fr, de}, &error)) << error;
  // A new language goes at the end, so English and French keep indices 0 and 1 and German texts
  // are read at 2.
  EXPECT_EQ(t.langs, (std::vector<L>{L::English, L::French, L::German}));
  EXPECT_EQ(t.GetText(0, 0, 2), "Spielen");
  EXPECT_EQ(t.GetText(0, 1, 1), "deux\nlignes");
  EXPECT_EQ(t.GetText(0, 1, 0), "two\nlines \"quoted\"");
  EXPECT_EQ(t.CategoryIndex("Help"), 1);
  EXPECT_EQ(t.GetText(1, 0, 2), "Tipp");
  // The msgid "Hint" is not taken as the English text of a new entry; languages without a message
  // get an empty text.
  EXPECT_EQ(t.GetText(1, 0, 0), "");
}

TEST_F(PoFilesTest, MalformedFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The cases are an unknown language code, a string before any keyword, a msgstr without its
  // msgid, an unknown escape on the fourth line, and an unknown keyword.
  const Case cases[] = {
      {"msgid \"\"\nmsgstr \"\"\n\"Language: xx\\n\"\n", "language"},
      {"\"stray\"\nmsgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n", "line 1"},
      {"msgstr \"orphan\"\n", "line 1"},
      {"msgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\nmsgid \"a\\q\"\n", "line 4"},
      {"msgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\nbogus \"x\"\n", "unknown keyword"},
  };
  for (const Case& c : cases) {
    PoFile f;
    std::string error;
    EXPECT_FALSE(ParsePo(c.text, &f, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  TranslationAsset t;
  t.langs = {L::English};
  PoFile f;
  f.language = L::French;
  // The context has no "::" to divide category from entry, so the message has no place in the
  // table. French must not have been added by the time this is noticed.
  f.messages.push_back({"NoSeparator", "x", "y"});
  std::string error;
  EXPECT_FALSE(MergePo(t, {f}, &error));
  EXPECT_EQ(t.langs.size(), 1u) << "a refused merge changes nothing";
}

}  // namespace
