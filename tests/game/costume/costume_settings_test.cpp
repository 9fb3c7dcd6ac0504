// Costume unlocks rebuilt from the save's gifts, unlocks during play, and the player's choice.
#include <nlohmann/json.hpp>

#include "game/progress/progress_rules.h"
#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::CostumeSettings;
using bd::EPart;
using bd::PlayerSave;
using Player = bd::CostumeSettings::PlayerSettings;

using CostumeTest = SaveTest;

TEST_F(CostumeTest, BeforeAnyLoadNothingIsUnlocked) {
  // Before a load the list does not exist at all, which differs from an empty one, and
  // IsCostumeUnlocks has to answer false in that state too.
  EXPECT_EQ(CostumeSettings::elementsUnlock(), nullptr);
  EXPECT_FALSE(CostumeSettings::IsCostumeUnlocks("default", EPart::Head));
}

TEST_F(CostumeTest, ANewGameUnlocksTheFirstSetsThreePiecesAndWearsThem) {
  CatalogueWith({{{"", "pirate", EPart::Head}, {"", "wizard", EPart::Body}}});
  // The capture has to exist before the load, because the locked messages are logged while the
  // save is being read.
  engine::LogCapture log;
  PlayerSave::LoadOrCreat();
  ASSERT_NE(CostumeSettings::elementsUnlock(), nullptr);
  // The whole vector is compared, so the order Body, Head, Legs counts as well as the content.
  // Index 0 below is the default set.
  EXPECT_EQ(*CostumeSettings::elementsUnlock(),
            (std::vector<std::string>{"default_Body", "default_Head", "default_Legs"}));
  for (EPart part : {EPart::Head, EPart::Body, EPart::Legs}) EXPECT_EQ(Player::GetElementPanoplieIndex(part), 0);
  EXPECT_TRUE(log.Contains("[Costume] pirate Head locked"));
  EXPECT_TRUE(log.Contains("[Costume] wizard Body locked"));
  EXPECT_FALSE(CostumeSettings::IsCostumeUnlocks("pirate", EPart::Head));
}

TEST_F(CostumeTest, CollectedGiftsUnlockTheirPiecesWhenTheSaveIsRead) {
  CatalogueWith({{{"", "pirate", EPart::Head}, {"", "wizard", EPart::Body}, {"", "explorer", EPart::Legs}}});
  // Levels 0 and 2 are recorded and level 1 is left out, so the wizard's body has to stay locked
  // although a later level was won.
  bd::progress::RecordLevelWon(0, 0, false, true);
  bd::progress::RecordAfterWin(0, 0);
  bd::progress::RecordLevelWon(0, 2, false, true);
  bd::progress::RecordAfterWin(0, 2);

  PlayerSave::SetPath("");
  // Drops the unlocks held in memory, so the list checked below has to be rebuilt by the load.
  CostumeSettings::ClearPlayerData();
  engine::LogCapture log;
  PlayerSave::LoadOrCreat();
  // Gifts come first, in level order, followed by the three default pieces.
  EXPECT_EQ(*CostumeSettings::elementsUnlock(),
            (std::vector<std::string>{"pirate_Head", "explorer_Legs", "default_Body", "default_Head", "default_Legs"}));
  EXPECT_TRUE(CostumeSettings::IsCostumeUnlocks("explorer", EPart::Legs));
  // Unlocks are kept per piece: having the explorer's legs says nothing about his head.
  EXPECT_FALSE(CostumeSettings::IsCostumeUnlocks("explorer", EPart::Head));
  EXPECT_FALSE(CostumeSettings::IsCostumeUnlocks("wizard", EPart::Body));
  EXPECT_TRUE(log.Contains("[Costume] pirate Head unlocked"));
  EXPECT_TRUE(log.Contains("[Costume] wizard Body locked"));
}

TEST_F(CostumeTest, ALevelWithoutAGiftUnlocksAndLogsNothing) {
  CatalogueWith({{{"", "default", EPart::Head}, {"", "", EPart::Body}}});
  bd::progress::RecordLevelWon(0, 0, false, true);
  bd::progress::RecordLevelWon(0, 1, false, true);
  engine::LogCapture log;
  PlayerSave::SetPath("");
  PlayerSave::LoadOrCreat();
  // The first level gives a piece of the default set and the second gives none. The count stays at
  // three because default_Head is not added a second time.
  EXPECT_EQ(CostumeSettings::elementsUnlock()->size(), 3u);
  EXPECT_FALSE(log.ContainsSubstring("[Costume]"));
}

TEST_F(CostumeTest, TheSameGiftTwiceIsListedTwiceAndStillUnlocked) {
  CatalogueWith({{{"", "wizard", EPart::Legs}}});
  PlayerSave::LoadOrCreat();
  engine::LogCapture log;
  // The arguments are world and level; the piece itself is looked up in the catalogue. Unlocking
  // does not check for an earlier entry, so both calls append and both log.
  CostumeSettings::UnlockCostume(0, 0);
  CostumeSettings::UnlockCostume(0, 0);
  const auto& list = *CostumeSettings::elementsUnlock();
  EXPECT_EQ(std::count(list.begin(), list.end(), "wizard_Legs"), 2);
  EXPECT_TRUE(CostumeSettings::IsCostumeUnlocks("wizard", EPart::Legs));
  EXPECT_EQ(log.Count("[Costume] wizard Legs unlocked"), 2);
}

TEST_F(CostumeTest, UnlockingDuringPlayCreatesTheList) {
  CatalogueWith({{{"", "pirate", EPart::Body}}});
  ASSERT_EQ(CostumeSettings::elementsUnlock(), nullptr);
  // No save has been loaded here, so the call has to create the list before it can add to it.
  CostumeSettings::UnlockCostume(0, 0);
  EXPECT_TRUE(CostumeSettings::IsCostumeUnlocks("pirate", EPart::Body));
  engine::LogCapture log;
  // The catalogue has only world 0. An unknown place is reported in the log, and the message names
  // the level before the world.
  CostumeSettings::UnlockCostume(3, 0);
  EXPECT_TRUE(log.ContainsSubstring("[Costume] no level 0 in world 3"));
}

TEST_F(CostumeTest, ThePartsOfASet) {
  const CostumeSettings::Panoplie& pirate = CostumeSettings::instance()->panoplies[1];
  // The body and the legs have several frames, and asking for the part gives frame 0.
  const std::pair<EPart, const char*> cases[] = {
      {EPart::Head, "pirate/Head"},         {EPart::Body, "pirate/Chest0"},     {EPart::Legs, "pirate/PantsFull0"},
      {EPart::Follower, "pirate/Follower"}, {EPart::ArmRight, "pirate/ArmRight"}, {EPart::ArmLeft, "pirate/ArmLeft"},
      {EPart::Leg, "pirate/Leg"},           {EPart::Pant, "pirate/Pant"},       {EPart::BodyInventory, "pirate/BodyInventory"},
  };
  for (auto [part, name] : cases) {
    ASSERT_NE(pirate.GetSprite(part), nullptr) << bd::PartName(part);
    EXPECT_EQ(pirate.GetSprite(part)->name, name);
  }
  // This set has no chest or trouser frames, so asking for frame 0 must give nullptr and not read
  // past an empty list.
  CostumeSettings::Panoplie bare;
  bare.name = "bare";
  EXPECT_EQ(bare.GetSprite(EPart::Body), nullptr);
  EXPECT_EQ(bare.GetSprite(EPart::Legs), nullptr);
  EXPECT_EQ(bare.GetSprite(EPart::Head), nullptr);
}

TEST_F(CostumeTest, TheChoiceNamesTheDrawingsOfTheChosenSets) {
  Player::SetElementPanoplieIndex(EPart::Head, 2);
  Player::SetElementPanoplieIndex(EPart::Body, 3);
  Player::SetElementPanoplieIndex(EPart::Legs, -1);
  EXPECT_EQ(Player::GetElementPanoplie(EPart::Head, EPart::Head)->name, "explorer/Head");
  // The first argument selects whose chosen set is used, the second which drawing of it: the body
  // choice is 3, so the arm comes from the wizard.
  EXPECT_EQ(Player::GetElementPanoplie(EPart::Body, EPart::ArmLeft)->name, "wizard/ArmLeft");
  EXPECT_EQ(Player::GetElementPanoplie(EPart::Legs, EPart::Pant), nullptr);
  // The sets are given hat angles of their name's length.
  EXPECT_EQ(Player::GetHatOrientation(), engine::Vector3(0, 0, 8));
  // Index 9 is past the four sets. It counts as no choice, with no drawing and no hat angle.
  Player::SetElementPanoplieIndex(EPart::Head, 9);
  EXPECT_EQ(Player::GetElementPanoplie(EPart::Head, EPart::Head), nullptr);
  EXPECT_EQ(Player::GetHatOrientation(), engine::Vector3(0, 0, 0));
  // Followers have no choice of their own, so asking for one gives -1.
  EXPECT_EQ(Player::GetElementPanoplieIndex(EPart::Follower), -1);
}

TEST_F(CostumeTest, ADrawingIsLookedUpByTheSetsName) {
  EXPECT_EQ(Player::GetSprite("wizard", EPart::Follower)->name, "wizard/Follower");
  // The name must match in full; the beginning of a set's name is not enough.
  EXPECT_EQ(Player::GetSprite("pirat", EPart::Head), nullptr);
  EXPECT_EQ(Player::GetSprite("", EPart::Head), nullptr);
}

TEST_F(CostumeTest, SetNamesAreCachedInCatalogueOrder) {
  CostumeSettings* settings = CostumeSettings::instance();
  EXPECT_EQ(settings->panopliesName(), (std::vector<std::string>{"default", "pirate", "explorer", "wizard"}));
  // The names were cached by the call above, so removing a set afterwards still leaves four. Code
  // that changes the sets must do so before the names are first asked for.
  settings->panoplies.pop_back();
  EXPECT_EQ(settings->panopliesName().size(), 4u);
}

TEST_F(CostumeTest, TheCatalogueIsReadFromItsJson) {
  // Restarts only the engine layer, bypassing the fixture's own setup, so this test begins without
  // the four-set catalogue. The setup must follow the teardown because the fixture still tears
  // down normally at the end.
  testsupport::EngineTest::TearDown();
  testsupport::EngineTest::SetUp();
  auto* settings = engine::Resources::CreateInstance<CostumeSettings>();
  settings->Read(nlohmann::json::parse(R"({ "panoplies": [
      { "name": "default" },
      { "name": "pirate", "hat": "Art/costumes/Pirate/Hat", "hatRotation": -8,
        "chest": ["Art/costumes/Pirate/Chest"], "pants_full": [], "inventoryBackground": "#FFE9A8" } ] })"));
  ASSERT_EQ(settings->panoplieCount(), 2);
  EXPECT_EQ(settings->panoplies[1].hat.path, "Art/costumes/Pirate/Hat");
  EXPECT_FLOAT_EQ(settings->panoplies[1].hatRotation, -8);
  EXPECT_EQ(settings->panoplies[1].chest.size(), 1u);
  // The text is read as three hexadecimal pairs, FF, E9 and A8, for red, green and blue. The first
  // set gives no colour and falls back to white.
  EXPECT_EQ(settings->panoplies[1].inventoryBackground, engine::Color::FromBytes(0xFF, 0xE9, 0xA8));
  EXPECT_EQ(settings->panoplies[0].inventoryBackground, engine::Color::White());
  // A set without a name is refused with an exception, while the other fields may be left out, as
  // the first set above shows.
  EXPECT_THROW(settings->Read(nlohmann::json::parse(R"({ "panoplies": [ { "hat": "x" } ] })")), std::runtime_error);
}

}  // namespace
}  // namespace progresstest
