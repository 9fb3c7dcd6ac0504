// The catalogue and the costume sets the game ships: every world can be played, every gift
// and friend the catalogue promises is in its level image, and every costume piece exists
// and can be won.
#include <filesystem>
#include <map>
#include <set>

#include "engine/render/texture.h"
#include "game/progress/global_game_settings.h"
#include "game/tiles/costume_settings.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/templates/cast_templates.h"
#include "game/tiles/world_settings.h"
#include "tests/support/engine_test.h"

namespace {

namespace bd = vardeno::brookmere::data;
using bd::EPart;

// The SVG source of an art path ("Art/costumes/Pirate/Hat").
std::filesystem::path ArtSource(const std::string& art) {
  // The substr drops the four characters of "Art/", so "Art/costumes/Pirate/Hat" becomes
  // art/costumes/Pirate/Hat.svg under the content folder. A path shorter than four characters
  // makes substr throw std::out_of_range, so a caller has to rule out an empty path first.
  return std::filesystem::path(BM_CONTENT_DIR) / "art" / (art.substr(std::string("Art/").size()) + ".svg");
}

// The level images hold one pixel per cell, so the count for a colour is the number of cells of
// that kind. It is 0 when the colour does not occur.
int CountPixels(const engine::Texture2D& image, const engine::Color& colour) {
  int n = 0;
  for (const engine::Color& c : image.GetPixels())
    if (c == colour) ++n;
  return n;
}

// The fixture runs each test on a catalogue and costume sets fetched anew, so a test can read them
// without loading anything itself.
class ShippedCatalogueTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    testsupport::EngineTest::SetUp();
    // Both singletons are cleared before they are asked for. Otherwise instance() could hand back
    // an object that an earlier test in the same process had installed or changed.
    bd::GlobalGameSettings::SetInstance(nullptr);
    bd::CostumeSettings::SetInstance(nullptr);
    catalogue = bd::GlobalGameSettings::instance();
    costumes = bd::CostumeSettings::instance();
  }
  // Both pointers are borrowed from the singletons; the fixture does not delete them.
  bd::GlobalGameSettings* catalogue = nullptr;
  bd::CostumeSettings* costumes = nullptr;
};

TEST_F(ShippedCatalogueTest, EveryWorldHasLevelsALookAndAPlaceOnTheMap) {
  // The count is asserted before the loop, because a catalogue that failed to load has 0 worlds
  // and the loop would then pass without checking one.
  ASSERT_GE(catalogue->worldCount(), 2);
  ASSERT_LE(catalogue->worldCount(), bd::GlobalGameSettings::MAX_WORLDS);
  EXPECT_FALSE(catalogue->wasIntroductionDisplayed);
  EXPECT_FALSE(catalogue->wasEndingDisplayed);
  // Equal positions collapse into one entry of the set, so three worlds with two of them on the
  // same spot give a size of 2 against a count of 3. The comparison is exact: islands that merely
  // overlap are not noticed.
  std::set<std::tuple<float, float, float>> places;
  for (int32_t k = 0; k < catalogue->worldCount(); ++k) {
    bd::WorldConfiguration* world = catalogue->world(k);
    ASSERT_NE(world, nullptr) << "world " << k;
    EXPECT_GE(world->levelCount(), 1) << world->name;
    // The settings are really loaded here, while for the two prefabs below it is enough that
    // something is named.
    EXPECT_NE(world->worldSettings.Get(), nullptr) << world->name << ": " << world->worldSettings.path;
    EXPECT_FALSE(world->worldPrefab.path.empty()) << world->name;
    EXPECT_FALSE(world->levelPrefab.empty()) << world->name;
    places.insert({world->position.x, world->position.y, world->position.z});
  }
  EXPECT_EQ(places.size(), static_cast<size_t>(catalogue->worldCount())) << "two islands on the same spot";
}

TEST_F(ShippedCatalogueTest, LevelImagesHoldTheGiftsAndFriendsTheCatalogueNames) {
  auto* colours = engine::Resources::Load<bd::LevelImportSettings>(bd::LevelImportSettings::RESOURCE_PATH);
  ASSERT_NE(colours, nullptr);
  // A friend is a template registered from code and not a file, so this has to run before
  // friend_.Get() below can find one.
  vardeno::brookmere::content::RegisterCastTemplates();
  for (int32_t k = 0; k < catalogue->worldCount(); ++k) {
    for (int32_t i = 0; i < catalogue->world(k)->levelCount(); ++i) {
      const bd::WorldConfiguration::Level& level = *catalogue->level(k, i);
      SCOPED_TRACE("world " + std::to_string(k) + " level " + std::to_string(i) + " " + level.level.path);
      std::shared_ptr<engine::Texture2D> image = level.level.Get();
      ASSERT_NE(image, nullptr);
      int treasures = CountPixels(*image, colours->tresor);
      int friends = CountPixels(*image, colours->friend_);
      // With at most one cell of each kind, "== 1" below means the same as "there is one". The two
      // equalities then work both ways: a gift without its cell fails, and so does a cell without
      // its gift.
      EXPECT_LE(treasures, 1);
      EXPECT_LE(friends, 1);
      EXPECT_EQ(level.costume.isDefine(), treasures == 1) << "a gift needs a treasure cell, a treasure a gift";
      EXPECT_EQ(level.hasFriend(), friends == 1) << "a friend needs a friend cell, a friend cell a friend";
      if (level.hasFriend()) {
        // The assertion ends the test on a null template, since the next line reads its name.
        ASSERT_NE(level.friend_.Get(), nullptr) << level.friend_.path << " is not a registered template";
        EXPECT_EQ(level.friend_.Get()->name, level.FriendName());
        // The friend's name and its path must agree: "SecondaryCharacters/Ecureuil" goes with the
        // name "Ecureuil".
        EXPECT_EQ(level.friend_.path, "SecondaryCharacters/" + level.FriendName());
      }
    }
  }
}

TEST_F(ShippedCatalogueTest, EveryCostumePieceIsDrawnAndWonInExactlyOneLevel) {
  ASSERT_GE(costumes->panoplieCount(), 4);
  EXPECT_EQ(costumes->panoplies[0].name, bd::CostumeSettings::DEFAULT_NAME);
  std::map<std::string, int> given;
  for (int32_t k = 0; k < catalogue->worldCount(); ++k)
    for (const auto& level : catalogue->world(k)->levels)
      if (level.costume.isDefine()) {
        // A level gives one single piece, so a part other than these three would be a gift that
        // the count per set below cannot match.
        EXPECT_TRUE(level.costume.part == EPart::Head || level.costume.part == EPart::Body ||
                    level.costume.part == EPart::Legs)
            << level.costume.Key();
        // The key is made from the set name and the part, so two levels giving the same piece add
        // up to 2 under one key and fail the "exactly one" check.
        ++given[level.costume.Key()];
      }
  // Set 0 is the default one, which the hero has from the start, so the search for gifts and
  // drawings begins at 1.
  for (int32_t s = 1; s < costumes->panoplieCount(); ++s) {
    const bd::CostumeSettings::Panoplie& set = costumes->panoplies[static_cast<size_t>(s)];
    SCOPED_TRACE(set.name);
    // Looking up a piece that no level gives inserts it with a count of 0, which fails against 1.
    // Such added entries do no harm in the last loop, because their keys come from a known set.
    for (EPart part : {EPart::Head, EPart::Body, EPart::Legs})
      EXPECT_EQ(given[(bd::CostumeSettings::PanopliePart{set.name, part}).Key()], 1) << bd::PartName(part);
    std::vector<std::string> drawings = {set.hat.path,     set.chestInventory.path, set.armsRight.path,
                                         set.armsLeft.path, set.leg.path,            set.pant.path,
                                         set.followerHat.path};
    // An empty list would add no drawing and so pass unnoticed, hence both lists must hold at
    // least one entry.
    ASSERT_FALSE(set.chest.empty());
    ASSERT_FALSE(set.pants_full.empty());
    for (const auto& c : set.chest) drawings.push_back(c.path);
    for (const auto& p : set.pants_full) drawings.push_back(p.path);
    for (const std::string& art : drawings) {
      // This has to come before ArtSource, which cannot take an empty path.
      ASSERT_FALSE(art.empty());
      EXPECT_TRUE(std::filesystem::exists(ArtSource(art))) << art;
    }
  }
  // This is the opposite direction: a set name misspelt in a level would give a key that belongs
  // to no set, and the piece could never be worn.
  for (const auto& [key, count] : given) {
    bool known = false;
    for (const auto& set : costumes->panoplies)
      for (EPart part : {EPart::Head, EPart::Body, EPart::Legs})
        if ((bd::CostumeSettings::PanopliePart{set.name, part}).Key() == key) known = true;
    EXPECT_TRUE(known) << key << " is given by a level but no set has it";
  }
}

TEST_F(ShippedCatalogueTest, TheDefaultSetDressesTheHeroInHisOwnClothes) {
  const bd::CostumeSettings::Panoplie& bare = costumes->panoplies[0];
  EXPECT_TRUE(bare.hat.path.empty());
  EXPECT_TRUE(bare.chest.empty());
  EXPECT_TRUE(bare.pants_full.empty());
  // Searching with rfind from position 0 can match at the very start and nowhere else, so a result
  // of 0 means the path begins with the hero's own folder.
  for (const std::string& art : {bare.armsRight.path, bare.armsLeft.path, bare.leg.path, bare.pant.path}) {
    EXPECT_EQ(art.rfind("Art/Characters/Zunka/", 0), 0u) << art;
    EXPECT_TRUE(std::filesystem::exists(ArtSource(art))) << art;
  }
}

}  // namespace
