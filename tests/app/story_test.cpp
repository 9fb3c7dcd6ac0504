// The introduction and the ending: they play by themselves, are skipped by a tap or a key,
// and lead on; the two scene names that only pass on lead to the right place.
#include <string>

#include "app/menu/menu_scene.h"
#include "app/menu/story_scenes.h"
#include "app/scene_registry.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/platform.h"
#include "game/progress/cinematic_player.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/progress/puzzle_settings.h"
#include "tests/support/game_scenes_test.h"

using namespace engine;
using vardeno::brookmere::data::CinematicHop;
using vardeno::brookmere::data::CinematicPlayer;
using vardeno::brookmere::data::MainMenuUILink;

namespace {

class StoryTest : public testsupport::GameScenesTest {
 protected:
  void SetUp() override {
    GameScenesTest::SetUp();
    // The stories come between the menu's level tap and the puzzle: a level is chosen.
    vardeno::brookmere::data::PuzzleSettings::SelectWorld(0);
    vardeno::brookmere::data::PuzzleSettings::SelectLevel(0, 0);
  }
  void TearDown() override {
    vardeno::brookmere::data::PuzzleSettings::Clear();
    ScriptedInput::StopAll();
    MainMenuUILink::_wasLoaded = false;
    GameScenesTest::TearDown();
  }
  static std::string ActiveScene() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  // Frames until the scene is active; how many, or -1.
  static int FramesUntil(const std::string& scene, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (ActiveScene() == scene) return i;
      Frames(1);
    }
    return -1;
  }
};

TEST_F(StoryTest, EachStoryPlaysItsLengthThenLeadsOn) {
  const struct {
    const char* scene;
    float seconds;
    const char* next;
  } cases[] = {{brookmere::app::INTRO_SCENE, brookmere::app::INTRO_SECONDS, MainMenuUILink::GAME_SCENE},
               {brookmere::app::END_SCENE, brookmere::app::END_SECONDS, brookmere::app::MENU_SCENE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    EXPECT_GE(c.seconds, 10.0f);
    EXPECT_LE(c.seconds, 20.0f);
    ASSERT_TRUE(SceneManager::LoadSceneAsync(c.scene));
    Frames(2);
    ASSERT_EQ(ActiveScene(), c.scene);
    auto* player = FindObjectOfType<CinematicPlayer>();
    ASSERT_NE(player, nullptr);
    // Something moves: the actors hop along.
    auto hops = FindObjectsOfType<CinematicHop>();
    ASSERT_FALSE(hops.empty());
    Vector3 before = hops.front()->transform().position();
    Frames(static_cast<int>(c.seconds * 60) - 60);
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_GT(glm::length(hops.front()->transform().position() - before), 0.1f);
    // The curtain closes, holds and opens on the next scene.
    EXPECT_GE(FramesUntil(c.next, 60 * 6), 0);
  }
}

TEST_F(StoryTest, ATapOrSpaceOrEnterOrEscapeSkipsTheIntroduction) {
  const struct {
    const char* name;
    std::function<void(ScriptedInput&)> skip;
  } cases[] = {
      {"tap", [](ScriptedInput& s) { s.Tap(0, {640, 360}); }},
      {"finger", [](ScriptedInput& s) { s.Tap(0, {640, 360}, 0); }},
      {"Space", [](ScriptedInput& s) { s.KeyPress(0, EKeyCode::Space); }},
      {"Enter", [](ScriptedInput& s) { s.KeyPress(0, EKeyCode::Return); }},
      {"Escape", [](ScriptedInput& s) { s.KeyPress(0, EKeyCode::Escape); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SceneManager::LoadSceneAsync(brookmere::app::INTRO_SCENE));
    Frames(30);
    ScriptedInput s;
    c.skip(s);
    s.Play();
    Frames(3);
    auto* player = FindObjectOfType<CinematicPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->skipped());
    // Well before the story's own end.
    EXPECT_GE(FramesUntil(MainMenuUILink::GAME_SCENE, 60 * 5), 0);
  }
}

TEST_F(StoryTest, TheLauncherAndLoadingTestNamesLeadIntoTheGame) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync("Menu_scene"));
  EXPECT_GE(FramesUntil(brookmere::app::MENU_SCENE, 10), 0);
  auto* menu = FindObjectOfType<MainMenuUILink>();
  ASSERT_NE(menu, nullptr);
  Frames(2);
  EXPECT_EQ(menu->state(), MainMenuUILink::EState::Home);
  ASSERT_TRUE(SceneManager::LoadSceneAsync("TestSceneLoading"));
  EXPECT_GE(FramesUntil(MainMenuUILink::GAME_SCENE, 10), 0);
}

TEST_F(StoryTest, AHopStandsAtItsKeysAndArcsBetweenThem) {
  GameObject* g = GameObject::Create("Actor");
  auto* hop = g->AddComponent<CinematicHop>();
  hop->keys = {{0, {0, 0, 0}, 0}, {2, {0, 0, 0}, 0}, {4, {4, 0, 0}, 1}};
  EXPECT_NEAR(glm::length(hop->PositionAt(-1) - Vector3(0, 0, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::length(hop->PositionAt(1.5f) - Vector3(0, 0, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::length(hop->PositionAt(9) - Vector3(4, 0, 0)), 0, 1e-5);
  // On the way it is off the ground and between the two places.
  bool airborne = false;
  for (float t = 2.0f; t < 4.0f; t += 0.05f) {
    Vector3 p = hop->PositionAt(t);
    EXPECT_GE(p.x, -1e-4f);
    EXPECT_LE(p.x, 4.0001f);
    airborne = airborne || p.y > 0.5f;
  }
  EXPECT_TRUE(airborne);
}

}  // namespace
