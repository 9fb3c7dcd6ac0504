// The grown-ups' page about the children, played by taps: it is reached only past the gate,
// deleting a profile asks first and takes its save with it, a new profile is chosen by a
// picture and named on the page's letter keys, and hints are switched off there.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/progress/grownups_children.h"
#include "game/progress/grownups_screen.h"
#include "game/progress/hint_switch.h"
#include "game/progress/player_save.h"
#include "game/progress/profiles.h"
#include "tests/toolkit/grownups/grownups_fixture.h"

using namespace vardeno::tools;
using vardeno::brookmere::ChildrenPage;
using vardeno::brookmere::GrownUpsScreen;
namespace bd = vardeno::brookmere::data;
namespace fs = std::filesystem;

namespace {

// Starts each test with four profiles of which the first two have a save, and adds helpers that
// reach the page as a grown-up would, through the gate and by taps on visible buttons.
class ChildrenPageTest : public testsupport::GrownupsTest {
 protected:
  void SetUp() override {
    GrownupsTest::SetUp();
    // The second child has played: a save of its own.
    ASSERT_TRUE(bd::Profiles::Select(1));
    // The status is written to the save of the selected profile, so Select(1) has to come first.
    // Level 1 being Available also marks this save: in a fresh one it is Locked.
    ASSERT_TRUE(bd::PlayerSave::SetLevelStatus(0, 1, bd::EStatus::Available));
    ASSERT_TRUE(bd::Profiles::HasSave(1));
    ASSERT_TRUE(bd::Profiles::Select(0));
    // The first child gets a file as well, so that a test can tell whether deleting one profile
    // touches the save of another.
    ASSERT_TRUE(bd::PlayerSave::Save());
  }
  void TearDown() override {
    bd::PlayerSave::SetPath("");
    GrownupsTest::TearDown();
  }
  static GrownUpsScreen* Screen() { return GrownUpsScreen::Instance(); }
  // The argument true includes inactive objects, so the page is found even while the screen is
  // hidden.
  static ChildrenPage* Page() { return Screen()->panel->GetComponentInChildren<ChildrenPage>(true); }
  // An object that is active itself but has a hidden parent counts as hidden; so does a null
  // pointer.
  static bool Visible(const engine::GameObject* g) { return g && g->activeInHierarchy(); }
  template <class T>
  static bool Visible(const engine::Ref<T>& c) {
    return c && c->gameObject().activeInHierarchy();
  }
  template <class T>
  static void Tap(const engine::Ref<T>& c) {
    // A button that a player could not see must not be tapped by a test either. A failed ASSERT
    // leaves this helper alone, and the calling test goes on.
    ASSERT_TRUE(Visible(c)) << c->gameObject().name << " is hidden";
    GrownupsTest::Tap(&c->gameObject());
  }
  // Goes through the gate with the given year, then opens the page. It returns null when the gate
  // refuses: 2020 is a child's year, while the default 1984 passes. Callers assert the result
  // before using the page.
  ChildrenPage* OpenPage(const std::string& year = "1984") {
    GrownUpsScreen::Open();
    Frames(1);
    TypeYear(ParentalCheckManager::Instance(), year);
    Settle();
    if (!Screen()->IsShown()) return nullptr;
    ChildrenPage* page = Page();
    if (page) Tap(page->openButton);
    return page;
  }
};

TEST_F(ChildrenPageTest, DeletingAProfileNeedsTheGateThenAConfirmation) {
  // A child's year at the gate: no screen, nothing to press, the save stays.
  EXPECT_EQ(OpenPage("2020"), nullptr);
  EXPECT_FALSE(Screen()->IsShown());
  EXPECT_FALSE(Visible(Page()->openButton));
  // The refused gate is still open; Escape closes it, so that OpenPage below starts from a new
  // one.
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_TRUE(bd::Profiles::Exists(1));
  EXPECT_TRUE(bd::Profiles::HasSave(1));

  ChildrenPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Visible(page->page.Get()));
  Tap(page->rows[1].remove);
  EXPECT_TRUE(Visible(page->confirm.Get()));
  Tap(page->keep);
  EXPECT_FALSE(Visible(page->confirm.Get()));
  EXPECT_TRUE(bd::Profiles::HasSave(1)) << "kept";

  // Keeping the profile closed the question, so the deletion has to be asked for again.
  Tap(page->rows[1].remove);
  Tap(page->confirmDelete);
  EXPECT_FALSE(bd::Profiles::Exists(1));
  EXPECT_FALSE(bd::Profiles::HasSave(1));
  // The whole folder of the second profile goes, not just the save inside it.
  EXPECT_FALSE(fs::exists(bd::Profiles::SaveFileOf(1).parent_path()));
  EXPECT_EQ(bd::Profiles::Count(), 3);
  EXPECT_FALSE(Visible(page->rows[1].filled.Get()));
  EXPECT_TRUE(Visible(page->rows[1].add)) << "the place is free for a new child";
  EXPECT_TRUE(bd::Profiles::HasSave(0)) << "the others keep theirs";
}

TEST_F(ChildrenPageTest, TheChosenFirstProfileGoesAndANewChildTakesItsPlaceAndItsUsualFile) {
  ChildrenPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Tap(page->rows[0].remove);
  Tap(page->confirmDelete);
  EXPECT_FALSE(bd::Profiles::Exists(0));
  EXPECT_FALSE(fs::exists(bd::Profiles::SaveFileOf(0)));
  // The selected profile was the one deleted, so the selection moves to the lowest place still
  // filled. The save must follow it, otherwise the next write would go to the deleted child's
  // file.
  EXPECT_EQ(bd::Profiles::Selected(), 1) << "the first profile left is chosen";
  EXPECT_EQ(fs::path(bd::PlayerSave::path()), bd::Profiles::SaveFileOf(1));
  // SetUp made this level Available for the second child alone, so the value shows that its file
  // was read and not a fresh save started.
  EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 1), bd::EStatus::Available) << "and its save is read";

  // A new child, chosen by a picture nobody has, named on the letter keys.
  Tap(page->rows[0].add);
  ASSERT_TRUE(Visible(page->chooser.Get()));
  // Pictures 1 to 3 belong to the three profiles that are left, and two children may not share
  // one.
  for (int32_t p = 1; p < 4; ++p) EXPECT_FALSE(Visible(page->pictureChoices[static_cast<size_t>(p)])) << "taken";
  Tap(page->pictureChoices[4]);
  ASSERT_TRUE(Visible(page->keyboard.Get()));
  // The new child takes the freed place 0 and is not added after the others.
  EXPECT_EQ(page->editing(), 0);
  // The letter keys run from A, so 'M' is key 12. The X is typed to be erased again, and what
  // remains is shown with a capital and small letters: "Mia".
  for (char c : std::string("MIAX")) Tap(page->letterKeys[static_cast<size_t>(c - 'A')]);
  Tap(page->eraseKey);
  EXPECT_EQ(page->typed->text, "Mia");
  Tap(page->doneKey);
  EXPECT_FALSE(Visible(page->keyboard.Get()));
  EXPECT_EQ(bd::Profiles::PictureOf(0), 4);
  EXPECT_EQ(bd::Profiles::NameOf(0), "Mia");
  EXPECT_EQ(page->rows[0].name->text, "Mia");
  // The path and the level status below are those of the selected profile, so the new child has to
  // be selected before they are read.
  ASSERT_TRUE(bd::Profiles::Select(0));
  EXPECT_EQ(fs::path(bd::PlayerSave::path()), engine::Storage::PersistentDataPath() / "PlayerSave" / "save.sps");
  EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 1), bd::EStatus::Locked) << "a fresh start";

  // Renaming keeps the picture; four profiles fill every place.
  Tap(page->rows[0].rename);
  // Renaming starts from the present name, and "Mia" needs three erasures before the new letters.
  for (int i = 0; i < 3; ++i) Tap(page->eraseKey);
  for (char c : std::string("LEO")) Tap(page->letterKeys[static_cast<size_t>(c - 'A')]);
  Tap(page->doneKey);
  EXPECT_EQ(bd::Profiles::NameOf(0), "Leo");
  EXPECT_EQ(bd::Profiles::PictureOf(0), 4);
  // All four places are filled, so Add refuses with -1 and makes no fifth profile.
  EXPECT_EQ(bd::Profiles::Add(5), -1) << "four at most";
}

TEST_F(ChildrenPageTest, TheLastProfileCannotBeDeleted) {
  // Deleting 1 to 3 directly leaves the first profile as the last one.
  for (int32_t p = 1; p < 4; ++p) ASSERT_TRUE(bd::Profiles::Delete(p));
  ChildrenPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Visible(page->rows[0].remove));
  // The page hides the button, and Delete itself refuses too, so the rule holds for callers that
  // do not go through the page.
  EXPECT_FALSE(bd::Profiles::Delete(0));
  EXPECT_TRUE(bd::Profiles::Exists(0));
}

TEST_F(ChildrenPageTest, HintsAreSwitchedOffOnThePage) {
  ChildrenPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->hintsSwitch->GetComponentInChildren<engine::Text>()->text, "On");
  Tap(page->hintsSwitch);
  EXPECT_FALSE(bd::HintSwitch::Enabled());
  EXPECT_EQ(page->hintsSwitch->GetComponentInChildren<engine::Text>()->text, "Off");
  // Reload drops the values held in memory and reads the stored ones, so the check after it passes
  // only if the tap wrote the switch to storage.
  engine::Preferences::Reload();
  EXPECT_FALSE(bd::HintSwitch::Enabled()) << "stored";
  Tap(page->hintsSwitch);
  EXPECT_TRUE(bd::HintSwitch::Enabled());
}

}  // namespace
