// Reading the catalogue of worlds and levels, and finding it by name.
#include "tests/game/progress/save_fixture.h"
#include "tests/toolkit/support/resource_root.h"

namespace progresstest {
namespace {

using bd::EPart;
using bd::GlobalGameSettings;
using bd::WorldConfiguration;

using CatalogueTest = SaveTest;

// The first world is a string naming a file of its own, the second is an object written in place.
// Costume parts may likewise be a name or a number: "Body" is read as Body and 2 as Legs.
TEST_F(CatalogueTest, WorldsAreNamedByPathOrWrittenInline) {
  testsupport::ResourceRoot root("CatalogueTest");
  root.Write("Catalogue/Meadow", R"({
    "levels": [ { "level": "Levels/Meadow/One", "friend": "SecondaryCharacters/Ecureuil",
                  "costume": { "panoplieName": "pirate", "part": "Body" } },
                { "level": "Levels/Meadow/Two", "costume": { "panoplieName": "default", "part": 2 } },
                { "level": "Levels/Meadow/Three" } ],
    "worldSettings": "Worlds/Meadow_Settings", "position": [4, 0, -2],
    "worldPrefab": "Menu/Meadow", "levelPrefab": ["Menu/LevelA", "Menu/LevelB"] })");
  root.Write("GlobalGameSettings", R"({
    "worlds": [ "Catalogue/Meadow", { "name": "Beach", "levels": [ { "level": "Levels/Beach/One" } ] } ],
    "wasIntroductionDisplayed": true, "isTimbreDisable": true })");

  // The files have to be written before this call, because the first instance() reads the
  // catalogue and later calls return the same object.
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  ASSERT_EQ(catalogue->worldCount(), 2);
  EXPECT_TRUE(catalogue->wasIntroductionDisplayed);
  // The flag is left out of the JSON, so it falls back to false.
  EXPECT_FALSE(catalogue->wasEndingDisplayed);
  EXPECT_TRUE(catalogue->isTimbreDisable);

  WorldConfiguration* meadow = catalogue->world(0);
  ASSERT_EQ(meadow->levelCount(), 3);
  EXPECT_EQ(meadow->levels[0].level.path, "Levels/Meadow/One");
  // The name is the last segment of the path.
  EXPECT_EQ(meadow->levels[0].level.name(), "One");
  EXPECT_TRUE(meadow->levels[0].hasFriend());
  EXPECT_EQ(meadow->levels[0].FriendName(), "Ecureuil");
  EXPECT_EQ(meadow->levels[0].costume.panoplieName, "pirate");
  EXPECT_EQ(meadow->levels[0].costume.part, EPart::Body);
  EXPECT_TRUE(meadow->levels[0].costume.isDefine());
  EXPECT_EQ(meadow->levels[1].costume.part, EPart::Legs);
  // The part was read, yet the "default" set does not count as a gift, since the hero owns it
  // already. A level without a costume entry gives the same answer.
  EXPECT_FALSE(meadow->levels[1].costume.isDefine());
  EXPECT_FALSE(meadow->levels[2].costume.isDefine());
  EXPECT_FALSE(meadow->levels[2].hasFriend());
  EXPECT_EQ(meadow->worldSettings.path, "Worlds/Meadow_Settings");
  EXPECT_EQ(meadow->position, engine::Vector3(4, 0, -2));
  EXPECT_EQ(meadow->levelPrefab.size(), 2u);
  EXPECT_EQ(catalogue->world(1)->name, "Beach");
  EXPECT_EQ(catalogue->level(1, 0)->level.path, "Levels/Beach/One");
  // Two worlds have the indices 0 and 1, so 2 is the first one past the end. Both lookups answer
  // null there instead of failing, and a caller must check for it.
  EXPECT_EQ(catalogue->world(2), nullptr);
  EXPECT_EQ(catalogue->level(0, 3), nullptr);
}

TEST_F(CatalogueTest, TheCatalogueIsLoadedOnceAndAgainAfterItIsDestroyed) {
  testsupport::ResourceRoot root("CatalogueTestOnce");
  // An empty object is enough for a level, and one level is the least a world may have.
  root.Write("GlobalGameSettings", R"({ "worlds": [ { "levels": [ {} ] } ] })");
  GlobalGameSettings* first = GlobalGameSettings::instance();
  EXPECT_EQ(GlobalGameSettings::instance(), first);
  // The changed flag marks the first object. If instance() gave back the destroyed object or a
  // copy of it, the flag would still be true below; a newly read catalogue has it false.
  first->wasEndingDisplayed = true;
  engine::Resources::Destroy(first);
  GlobalGameSettings* second = GlobalGameSettings::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->wasEndingDisplayed);
  EXPECT_EQ(second->worldCount(), 1);
}

// One malformed catalogue and the part of the log message that must explain it. The name appears
// in the trace when a case fails.
struct BadCatalogue {
  const char* name;
  const char* json;
  const char* error;
};

// Each case breaks one rule: eleven worlds where ten are allowed, an empty level list, a part name
// that does not exist and a path with no world behind it.
TEST_F(CatalogueTest, AMalformedCatalogueIsReportedAndTheGameHasNoWorlds) {
  const BadCatalogue cases[] = {
      {"eleven worlds",
       R"({ "worlds": [ {"levels":[{}]}, {"levels":[{}]}, {"levels":[{}]}, {"levels":[{}]}, {"levels":[{}]},
                        {"levels":[{}]}, {"levels":[{}]}, {"levels":[{}]}, {"levels":[{}]}, {"levels":[{}]},
                        {"levels":[{}]} ] })",
       "worlds: at most 10 worlds"},
      {"a world without levels", R"({ "worlds": [ { "levels": [] } ] })", "a world needs at least one level"},
      {"an unknown part", R"({ "worlds": [ { "levels": [ { "costume": { "panoplieName": "x", "part": "Hat" } } ] } ] })",
       "unknown part \"Hat\""},
      {"a missing world", R"({ "worlds": [ "Catalogue/Nowhere" ] })", "no world configuration \"Catalogue/Nowhere\""},
  };
  for (const BadCatalogue& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the cached resources and the singleton must go before each case, or instance() would
    // answer with the catalogue of the case before.
    engine::Resources::UnloadAll();
    GlobalGameSettings::SetInstance(nullptr);
    // The loop variable is a reference into the array, so the subtraction gives the index of the
    // case, 0 to 3, and each case gets a root name of its own.
    testsupport::ResourceRoot root(std::string("CatalogueTestBad") + std::to_string(&c - cases));
    root.Write("GlobalGameSettings", c.json);
    // The capture has to exist before instance() is called, because the errors are logged during
    // the load.
    engine::LogCapture log;
    GlobalGameSettings* catalogue = GlobalGameSettings::instance();
    // A failed load still yields an object, one with 0 worlds, so code asking for the count needs
    // no null check.
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->worldCount(), 0);
    // Two things must be in the log: the precise reason, and the general message saying which
    // catalogue could not be loaded.
    EXPECT_TRUE(log.ContainsSubstring(c.error));
    EXPECT_TRUE(log.ContainsSubstring("GlobalGameSettings: the catalogue \"GlobalGameSettings\" cannot be loaded"));
  }
}

}  // namespace
}  // namespace progresstest
