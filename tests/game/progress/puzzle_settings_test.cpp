// The level selection handed from the menu to the puzzle, and the speed switch.
#include "engine/core/scene.h"
#include "engine/ui/selectable.h"
#include "game/progress/puzzle_settings.h"
#include "game/progress/world_start_button.h"
#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::PuzzleSettings;

using PuzzleSettingsTest = SaveTest;

TEST_F(PuzzleSettingsTest, ARunStartsWithNothingChosenAtNormalSpeed) {
  EXPECT_TRUE(PuzzleSettings::isFromSingleLevel);
  EXPECT_FALSE(PuzzleSettings::isUsingSave);
  EXPECT_EQ(PuzzleSettings::configuration.Get(), nullptr);
  EXPECT_EQ(PuzzleSettings::currentWorld, 0);
  EXPECT_EQ(PuzzleSettings::currentLevel, 0);
  EXPECT_TRUE(PuzzleSettings::IsNormalGameSpeed());
  // The level index is already 0 here, yet no configuration is set, so there is no level list to
  // index and the result must be null.
  EXPECT_EQ(PuzzleSettings::CurrentLevel(), nullptr);
}

TEST_F(PuzzleSettingsTest, FastSpeedRunsGameTimeOneAndThreeQuarterTimesAsFast) {
  PuzzleSettings::SetSpeedUp();
  EXPECT_FALSE(PuzzleSettings::IsNormalGameSpeed());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.75f);
  // One frame of 0.1 s passes: scaled time advances 0.1 × 1.75 = 0.175 while unscaled time stays
  // at 0.1.
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.175f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);

  PuzzleSettings::SetSpeedNormal();
  EXPECT_TRUE(PuzzleSettings::IsNormalGameSpeed());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.1f);
}

TEST_F(PuzzleSettingsTest, TheMenuChoosesAWorldThenOneOfItsLevels) {
  auto* catalogue = Catalogue({2, 3});
  // Set beforehand so that the check below shows SelectWorld clearing it, not merely finding it
  // false.
  PuzzleSettings::isUsingSave = true;
  PuzzleSettings::SelectWorld(1);
  EXPECT_FALSE(PuzzleSettings::isFromSingleLevel);
  EXPECT_FALSE(PuzzleSettings::isUsingSave);
  EXPECT_EQ(PuzzleSettings::currentWorld, 1);
  // -1 means a world is chosen but no level yet. CurrentLevel must then return null even though
  // the configuration is set.
  EXPECT_EQ(PuzzleSettings::currentLevel, -1);
  EXPECT_EQ(PuzzleSettings::configuration.Get(), catalogue->world(1));
  EXPECT_EQ(PuzzleSettings::CurrentLevel(), nullptr);

  PuzzleSettings::SelectLevel(1, 2);
  EXPECT_EQ(PuzzleSettings::currentLevel, 2);
  // Compares addresses: the level returned is the catalogue's own entry, not a copy. World 1 has
  // three levels, so index 2 is its last.
  EXPECT_EQ(PuzzleSettings::CurrentLevel(), &catalogue->world(1)->levels[2]);
}

TEST_F(PuzzleSettingsTest, AWorldStartButtonPlaysItsFirstLevelAndOpensTheLoadingScene) {
  auto* catalogue = Catalogue({2, 3});
  bool loaded = false;
  if (!engine::SceneManager::IsRegistered(bd::WorldStartButton::SCENE_NAME))
    engine::SceneManager::Register(bd::WorldStartButton::SCENE_NAME, [](engine::Scene&) {});
  // The listener holds a reference to the local `loaded`, so it has to be removed before the test
  // returns. The checks in between are EXPECTs, which do not leave the test early.
  int listener = engine::SceneManager::sceneLoaded().Add([&](engine::Scene* s, engine::ELoadSceneMode) {
    if (s->name() == bd::WorldStartButton::SCENE_NAME) loaded = true;
  });
  PuzzleSettings::currentWorld = 0;
  // Starts at 1 so that the 0 expected after the press shows the button choosing the first level.
  PuzzleSettings::currentLevel = 1;

  engine::GameObject* g = engine::GameObject::Create("Start");
  auto* button = g->AddComponent<engine::Button>();
  auto* start = g->AddComponent<bd::WorldStartButton>();
  start->worldToPlay = catalogue->world(1);
  Frames(1);
  button->Press();
  EXPECT_FALSE(PuzzleSettings::isFromSingleLevel);
  EXPECT_EQ(PuzzleSettings::configuration.Get(), catalogue->world(1));
  EXPECT_EQ(PuzzleSettings::currentLevel, 0);
  // The index reads 0 although the button plays catalogue world 1: after this press the
  // configuration, not currentWorld, tells which world is played.
  EXPECT_EQ(PuzzleSettings::currentWorld, 0);
  // Loading may take several frames. The loop stops at the first frame that reports the scene, and
  // the limit of 600 makes a load that never ends fail instead of hang.
  for (int i = 0; i < 600 && !loaded; ++i) Frames(1);
  EXPECT_TRUE(loaded);
  engine::SceneManager::sceneLoaded().Remove(listener);
}

TEST_F(PuzzleSettingsTest, AnEngineResetStartsANewRun) {
  Catalogue({1});
  PuzzleSettings::SelectWorld(0);
  PuzzleSettings::SetSpeedUp();
  // By now isFromSingleLevel is false, currentLevel is -1 and the speed is 1.75, so each check
  // below sees a value the reset had to put back.
  engine::Engine::Instance().Reset();
  EXPECT_TRUE(PuzzleSettings::isFromSingleLevel);
  EXPECT_EQ(PuzzleSettings::currentLevel, 0);
  EXPECT_TRUE(PuzzleSettings::IsNormalGameSpeed());
}

}  // namespace
}  // namespace progresstest
