/*
 * Pins down how a translation table chooses its language, looks texts up and is edited, then
 * checks the shipped table itself. Small tables built in memory cover the language choice, range
 * checks, duplicate category names, merging, and adding or removing languages. Throughout, the
 * texts of an entry run parallel to langs, so an edit to one has to be matched in the other. The
 * last tests load the shipped table and require written texts, glyphs in the font, and Simplified
 * Chinese for Chinese locales.
 */
#include "toolkit/localisation/translation_asset.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>

#include "engine/core/resources.h"
#include "engine/device/device.h"
#include "engine/render/font.h"
#include "engine/render/utf8.h"
#include "tests/support/engine_test.h"

using namespace vardeno::tools;
using L = engine::ESystemLanguage;

namespace {

TranslationAsset Table(std::vector<L> langs) {
  TranslationAsset t;
  t.langs = std::move(langs);
  return t;
}

TEST(TranslationAssetTest, ActiveLanguageFollowsTheDeviceWithTheChineseVariantsAndTheEnglishFallback) {
  struct Case {
    std::vector<L> langs;
    L device;
    L expected;
    int index;
  };
  // A table with plain Chinese serves both variants, and a plain Chinese device accepts
  // Simplified, but a Traditional device does not and falls back to English. The fallback is
  // reported even when the table lacks English; only the index, -1, shows that there is no text
  // for it.
  const Case cases[] = {
      {{L::English, L::French, L::Chinese}, L::ChineseTraditional, L::Chinese, 2},
      {{L::English, L::French, L::Chinese}, L::ChineseSimplified, L::Chinese, 2},
      {{L::English, L::ChineseSimplified}, L::Chinese, L::ChineseSimplified, 1},
      {{L::English, L::ChineseSimplified}, L::ChineseTraditional, L::English, 0},
      {{L::French, L::German}, L::Italian, L::English, -1},
      {{L::French, L::German}, L::German, L::German, 1},
      {{L::French, L::English}, L::Unknown, L::English, 1},
  };
  for (const Case& c : cases) {
    engine::Device::Reset();
    engine::Device::Null()->language = c.device;
    TranslationAsset t = Table(c.langs);
    // Unknown means that no choice has been made yet; the first GetActiveLang call makes it.
    EXPECT_EQ(t.CachedLang(), L::Unknown);
    EXPECT_EQ(t.GetActiveLang(), c.expected) << engine::SystemLanguageName(c.device);
    EXPECT_EQ(t.GetActiveLangIndex(), c.index);
    // Chosen once: a later change of the device language is not seen.
    engine::Device::Null()->language = L::French;
    EXPECT_EQ(t.GetActiveLang(), c.expected);
  }
  // These tests have no fixture to clean up, so the device is restored by hand for whatever runs
  // next.
  engine::Device::Reset();
}

TEST(TranslationAssetTest, LookupsOutOfRangeGiveNothing) {
  TranslationAsset t = Table({L::English, L::French});
  ASSERT_TRUE(t.AddCategory("Menu"));
  std::vector<TranslationEntry> five;
  // Five entries make 4 the last valid index and 5 the first invalid one, so the checks below sit
  // on both sides of the limit.
  for (int i = 0; i < 5; ++i) five.emplace_back("e" + std::to_string(i), std::vector<std::string>{"en", "fr"});
  ASSERT_TRUE(t.MergeCategory("Menu", five, false));
  EXPECT_EQ(t.GetText(0, 4, 1), "fr");
  EXPECT_FALSE(t.GetText(0, 5, 0));
  EXPECT_FALSE(t.GetText(-1, 0, 0));
  EXPECT_FALSE(t.GetText(0, -1, 0));
  EXPECT_FALSE(t.GetText(1, 0, 0));
  EXPECT_FALSE(t.GetText(0, 0, -1));
  EXPECT_FALSE(t.GetText(0, 0, 2));
}

TEST(TranslationAssetTest, ACategoryNamedTwiceIsRemovedClearedAndMergedFirstAndRenamedLast) {
  TranslationAsset t = Table({L::English});
  t.categories = {TranslationCategory("A"), TranslationCategory("A")};
  t.categories[0].Entries().emplace_back("x", std::vector<std::string>{"1"});
  t.categories[1].Entries().emplace_back("y", std::vector<std::string>{"2"});
  // The first "A" goes from one entry to two, while the second keeps its single one.
  EXPECT_TRUE(t.MergeCategory("A", {TranslationEntry("z", {"3"})}, false));
  EXPECT_EQ(t.categories[0].NbEntries(), 2);
  EXPECT_EQ(t.categories[1].NbEntries(), 1);
  // Renaming takes the last match, so the names go from A, A to A, B. The same call again is
  // refused because B is now taken.
  EXPECT_TRUE(t.RenameCategory("A", "B"));
  EXPECT_EQ(t.categories[0].Name(), "A");
  EXPECT_EQ(t.categories[1].Name(), "B");
  EXPECT_FALSE(t.RenameCategory("A", "B")) << "B exists";
  EXPECT_FALSE(t.RenameCategory("C", "D")) << "no C";
  // Makes the names A, A, B, so that clearing and removing have a duplicate to choose from. Both
  // act on the first, leaving A, B.
  t.categories.emplace(t.categories.begin() + 1, "A");
  EXPECT_TRUE(t.ClearCategory("A"));
  EXPECT_EQ(t.categories[0].NbEntries(), 0);
  EXPECT_TRUE(t.RemoveCategory("A"));
  ASSERT_EQ(t.categories.size(), 2u);
  EXPECT_EQ(t.categories[0].Name(), "A");
  EXPECT_FALSE(t.RemoveCategory("Z"));
  EXPECT_FALSE(t.ClearCategory("Z"));
}

TEST(TranslationAssetTest, MergingChecksEveryEntryFirstAndHardMergeReplacesAtTheEnd) {
  TranslationAsset t = Table({L::English, L::French});
  ASSERT_TRUE(t.AddCategory("M"));
  ASSERT_TRUE(t.MergeCategory("M", {{"a", {"A", "a"}}, {"b", {"B", "b"}}}, false));
  // The valid "c" must not slip in ahead of the faulty "d": the count stays at two because nothing
  // is written until the whole list has passed.
  EXPECT_FALSE(t.MergeCategory("M", {{"c", {"C", "c"}}, {"d", {"D"}}}, true)) << "d has one text too few";
  EXPECT_EQ(t.categories[0].NbEntries(), 2);
  EXPECT_FALSE(t.MergeCategory("N", {{"c", {"C", "c"}}}, true));
  // CheckMerge answers -1 for an unknown category, otherwise how many of the given names already
  // exist. Below, "a" exists and "c" does not, which gives 1.
  EXPECT_EQ(t.CheckMerge("N", {}), -1);
  EXPECT_EQ(t.CheckMerge("M", {{"a", {"", ""}}, {"c", {"", ""}}}), 1);
  ASSERT_TRUE(t.MergeCategory("M", {{"a", {"A2", "a2"}}}, false));
  EXPECT_EQ(t.GetText(0, 0, 0), "A") << "a soft merge keeps what is there";
  // A hard merge takes the old "a" out and appends the new one, so a, b becomes b, a, c. Entry
  // positions shift: "b" is now 0, and anything that stored an index would read a different entry.
  ASSERT_TRUE(t.MergeCategory("M", {{"a", {"A2", "a2"}}, {"c", {"C", "c"}}}, true));
  ASSERT_EQ(t.categories[0].NbEntries(), 3);
  EXPECT_EQ(t.categories[0].Entries()[0].Name(), "b");
  EXPECT_EQ(t.categories[0].Entries()[1].Name(), "a");
  EXPECT_EQ(t.GetText(0, 1, 0), "A2");
  // An empty name becomes "Category". The second attempt ends up with the same name and is refused
  // as a duplicate.
  EXPECT_TRUE(t.AddCategory(""));
  EXPECT_EQ(t.categories.back().Name(), "Category");
  EXPECT_FALSE(t.AddCategory(""));
}

TEST(TranslationAssetTest, AddingThenRemovingALanguageRestoresTheTexts) {
  TranslationAsset t = Table({L::English, L::French});
  ASSERT_TRUE(t.AddCategory("M"));
  ASSERT_TRUE(t.MergeCategory("M", {{"a", {"A", "a"}}, {"b", {"B", "b"}}}, false));
  // A copy by value, so the later comparison covers names, order and texts.
  auto before = t.categories;
  t.AddLanguage(L::German);
  // Each entry gains an empty text at the end, which keeps its texts in step with langs.
  EXPECT_EQ(t.categories[0].Entries()[1].Text(), (std::vector<std::string>{"B", "b", ""}));
  t.AddLanguage(L::German);
  EXPECT_EQ(t.langs.size(), 3u);
  t.RemoveLanguage(L::German);
  EXPECT_EQ(t.categories, before);
  // English is at index 0, so each entry must lose its first text, not its last; French then moves
  // to index 0.
  t.RemoveLanguage(L::English);
  EXPECT_EQ(t.categories[0].Entries()[0].Text(), std::vector<std::string>{"a"});
  EXPECT_EQ(t.langs, std::vector<L>{L::French});
  t.RemoveLanguage(L::Hindi);
  EXPECT_EQ(t.langs.size(), 1u);
}

class ShippedTableTest : public testsupport::EngineTest {};

// Indexing the texts by language position relies on each entry having as many texts as the table
// has languages.
TEST_F(ShippedTableTest, EveryTextOfEveryLanguageIsWritten) {
  TranslationAsset* t = TranslationAsset::LoadShipped();
  ASSERT_NE(t, nullptr);
  EXPECT_GE(t->langs.size(), 12u);
  for (L l : {L::English, L::Arabic, L::Japanese, L::ChineseSimplified}) EXPECT_GE(t->LangIndex(l), 0);
  for (const TranslationCategory& c : t->categories)
    for (const TranslationEntry& e : c.Entries())
      for (size_t i = 0; i < t->langs.size(); ++i)
        EXPECT_FALSE(e.Text()[i].empty()) << c.Name() << "/" << e.Name() << " in "
                                          << engine::SystemLanguageName(t->langs[i]);
}

TEST_F(ShippedTableTest, EveryCharacterOfEveryTextHasAGlyphInTheGamesFont) {
  std::shared_ptr<engine::Font> font = engine::Font::Default();
  // Without a font there is nothing to check glyphs against, so the test is skipped, not failed.
  if (!font) GTEST_SKIP() << "no text font installed";
  TranslationAsset* t = TranslationAsset::LoadShipped();
  ASSERT_NE(t, nullptr);
  for (const TranslationCategory& c : t->categories)
    for (const TranslationEntry& e : c.Entries())
      for (size_t i = 0; i < t->langs.size(); ++i)
        for (char32_t ch : engine::DecodeUtf8(e.Text()[i])) {
          // Spaces, line breaks and other control characters draw nothing, so they need no glyph.
          if (ch <= U' ') continue;
          EXPECT_TRUE(font->HasGlyph(ch)) << c.Name() << "/" << e.Name() << " in "
                                          << engine::SystemLanguageName(t->langs[i]) << ": U+" << std::hex
                                          << static_cast<uint32_t>(ch);
        }
}

TEST_F(ShippedTableTest, AChineseDeviceReadsSimplifiedChinese) {
  for (const char* locale : {"zh", "zh_CN.UTF-8", "zh-Hans"}) {
    // A loaded table keeps its chosen language, so it is dropped before each locale to make the
    // next load choose afresh.
    engine::Resources::UnloadAll();
    engine::Device::SetLanguageOverride(engine::SystemLanguageFromLocale(locale));
    TranslationAsset* t = TranslationAsset::LoadShipped();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetActiveLang(), L::ChineseSimplified) << locale;
    EXPECT_EQ(t->GetText("GrownUps", "Title"), "家长专区") << locale;
  }
  // The override outlasts the loop and would otherwise carry over into later tests.
  engine::Device::ClearLanguageOverride();
}

}  // namespace
