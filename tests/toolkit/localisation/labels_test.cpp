// Labels, text replacers and image swaps on live objects.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "tests/support/engine_test.h"
#include "toolkit/localisation/image_swap.h"
#include "toolkit/localisation/text_replacer.h"
#include "toolkit/localisation/translation.h"

using namespace vardeno::tools;
using L = engine::ESystemLanguage;

namespace {

// Device state is global, so it is reset on both sides of a test; otherwise a language set by one
// test would decide what the next one reads.
class LabelsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Device::Reset();
  }
  void TearDown() override {
    engine::Device::Reset();
    EngineTest::TearDown();
  }
  // Texts stand in the order of langs, so index 1 is French and 2 is Arabic. French "Quit" is
  // stored empty on purpose, to tell an empty text from an absent entry. A new asset per call
  // matters because a table keeps the language it first chose.
  TranslationAsset* MakeTable() {
    auto* t = engine::Resources::CreateInstance<TranslationAsset>();
    t->langs = {L::English, L::French, L::Arabic};
    t->AddCategory("Menu");
    t->MergeCategory("Menu", {{"Play", {"Play", "Jouer", "العب"}}, {"Quit", {"Quit", "", "خروج"}}}, false);
    return t;
  }
  // Builds the label while its object is inactive, so table, category and entry are set before
  // Translation is enabled. The final SetActive(true) fills the text at once, which is why callers
  // can read it without running a frame.
  engine::Text* Label(TranslationAsset* table, int category, int entry, const std::string& authored = "authored") {
    auto* g = engine::GameObject::Create("Label");
    g->SetActive(false);
    auto* text = g->AddComponent<engine::Text>();
    text->text = authored;
    auto* tr = g->AddComponent<Translation>();
    tr->translations = table;
    tr->category = category;
    tr->entry = entry;
    g->SetActive(true);
    return text;
  }
};

TEST_F(LabelsTest, ALabelShowsTheActiveLanguageAndAMissingEntryFallsBackToEmpty) {
  struct Case {
    L device;
    int entry;
    std::string expected;
  };
  const Case cases[] = {
      {L::French, 0, "Jouer"},  {L::Arabic, 0, "العب"}, {L::English, 1, "Quit"},
      {L::French, 1, ""},       // the stored text is empty
      {L::German, 0, "Play"},   // not supported: English
      {L::French, 5, ""},       // no such entry
  };
  for (const Case& c : cases) {
    // Must come before the label is shown: the table picks its language on the first lookup and
    // then keeps it.
    engine::Device::Null()->language = c.device;
    TranslationAsset* table = MakeTable();
    EXPECT_EQ(Label(table, 0, c.entry)->text, c.expected) << engine::SystemLanguageName(c.device) << " " << c.entry;
  }
  // Left alone: negative positions keep the authored text.
  EXPECT_EQ(Label(MakeTable(), -1, 0)->text, "authored");
  EXPECT_EQ(Label(MakeTable(), 0, -1)->text, "authored");
}

TEST_F(LabelsTest, EnglishMissingFromTheTableLeavesLabelsEmpty) {
  // Neither Italian nor the English fallback is in this table, so the active index is -1. The
  // authored text is still replaced, by an empty one, unlike a label with a negative position.
  engine::Device::Null()->language = L::Italian;
  auto* t = engine::Resources::CreateInstance<TranslationAsset>();
  t->langs = {L::French, L::German};
  t->AddCategory("Menu");
  t->MergeCategory("Menu", {{"Play", {"Jouer", "Spielen"}}}, false);
  EXPECT_EQ(Label(t, 0, 0)->text, "");
  EXPECT_EQ(t->GetActiveLangIndex(), -1);
}

TEST_F(LabelsTest, ALabelIsRefilledWhenShownAgainAndAfterAChosenLanguage) {
  engine::Device::Null()->language = L::English;
  TranslationAsset* table = MakeTable();
  engine::Text* text = Label(table, 0, 0);
  EXPECT_EQ(text->text, "Play");
  // Writing over the text lasts only until the next activation, which looks the entry up again.
  text->text = "changed";
  text->gameObject().SetActive(false);
  text->gameObject().SetActive(true);
  EXPECT_EQ(text->text, "Play");
  table->SetActiveLang(L::French);
  // The object stays active here, so nothing re-enables the label; the new language reaches it
  // through this refresh.
  Translation::RefreshAll();
  EXPECT_EQ(text->text, "Jouer");
}

TEST_F(LabelsTest, TheShippedTableIsFoundWhenNoneIsSet) {
  engine::Device::Null()->language = L::French;
  auto* g = engine::GameObject::Create("Label");
  g->SetActive(false);
  auto* text = g->AddComponent<engine::Text>();
  // No table is assigned, and the entry is given by names instead of positions, so both have to
  // resolve against the shipped table.
  g->AddComponent<Translation>()->SetEntry("GrownUps", "Title");
  g->SetActive(true);
  EXPECT_EQ(text->text, "Pour les grands");
}

TEST_F(LabelsTest, TranslationDataReadsItsText) {
  TranslationData none;
  EXPECT_EQ(none.ToString(), "No translation file found");
  engine::Device::Null()->language = L::French;
  TranslationData d{MakeTable(), 0, "Menu", 0, "Play"};
  EXPECT_EQ(d.ToString(), "Jouer");
  // The "Menu" category has two entries, so 9 is out of range and Text() holds no value.
  d.entry = 9;
  EXPECT_FALSE(d.Text());
}

// Two replacers share one text component, and the one added first is marked isFirst. Starting from
// "{0} and {0}, v{1}", the lead turns both {0} into "cat" and the second turns {1} into "2",
// giving "cat and cat, v2".
TEST_F(LabelsTest, ReplacersFillTheirTokensEveryFrameFromTheFirstText) {
  auto* g = engine::GameObject::Create("Label");
  auto* text = g->AddComponent<engine::Text>();
  text->text = "{0} and {0}, v{1}";
  auto* lead = g->AddComponent<TextReplacer>();
  lead->replaceBy = "cat";
  auto* child = engine::GameObject::Create("Version", &g->transform());
  auto* second = g->AddComponent<TextReplacer>();
  second->toReplace = "{1}";
  second->replaceBy = "2";
  (void)child;
  Frames(1);
  EXPECT_TRUE(lead->isFirst);
  EXPECT_FALSE(second->isFirst);
  EXPECT_EQ(text->text, "cat and cat, v2");
  lead->replaceBy = "dog";
  // The tokens are long gone from the visible text, so the next frame can only give "dog and dog,
  // v2" by starting again from the remembered first text.
  text->text = "overwritten by someone";
  Frames(1);
  EXPECT_EQ(text->text, "dog and dog, v2");
  DialogBox_StringData data;
  data.text = "owl";
  lead->OnInit(&data);
  // Null data is accepted and leaves the replacement alone, so "owl" from the call before still
  // shows.
  lead->OnInit(nullptr);
  Frames(1);
  EXPECT_EQ(text->text, "owl and owl, v2");
}

TEST_F(LabelsTest, TheVersionReplacerTakesTheWholeVersionText) {
  auto* g = engine::GameObject::Create("Label");
  auto* text = g->AddComponent<engine::Text>();
  text->text = "Version {0}";
  g->AddComponent<TextReplacer_Version>();
  Frames(1);
  std::string version = engine::Resources::LoadText("version").value_or("missing");
  EXPECT_NE(version, "missing");
  EXPECT_EQ(text->text, "Version " + version);
  EXPECT_NE(version.find(BM_VERSION), std::string::npos);
}

TEST_F(LabelsTest, ImageSwapPicksTheDeviceLanguageElseTheLastEnglishElseTheFirst) {
  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  // The sprites share a texture but are separate objects. Comparing shared pointers compares
  // identity, so the result shows which entry was picked.
  auto fr = engine::Sprite::Create(texture), en = engine::Sprite::Create(texture), de = engine::Sprite::Create(texture);
  struct Case {
    std::vector<ImageSwap::ImgLang> entries;
    L device;
    std::shared_ptr<engine::Sprite> expected;
  };
  // Spanish matches no entry: it gives en where English is listed and fr, the first entry, where
  // it is not. German finds its own entry even though English comes before it.
  const Case cases[] = {
      {{{fr, L::French}, {en, L::English}, {de, L::German}}, L::Spanish, en},
      {{{fr, L::French}, {en, L::English}, {de, L::German}}, L::German, de},
      {{{fr, L::French}, {de, L::German}}, L::Spanish, fr},
      {{{fr, L::Chinese}}, L::ChineseSimplified, fr},
  };
  for (const Case& c : cases) {
    engine::Device::Null()->language = c.device;
    auto* g = engine::GameObject::Create("Title");
    g->SetActive(false);
    auto* image = g->AddComponent<engine::Image>();
    // Set while the object is inactive, because the sprite is expected to be in place as soon as
    // it is activated.
    g->AddComponent<ImageSwap>()->Traduction = c.entries;
    g->SetActive(true);
    EXPECT_EQ(image->sprite, c.expected) << engine::SystemLanguageName(c.device);
  }
}

}  // namespace
