// The puzzle scene "2 - Game" as the game plays it: loaded from the level selection, won and
// lost through scripted input, its progress read back from the save file, and the scenes it
// moves on to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/player_save.h"
#include "game/progress/puzzle_settings.h"
#include "game/progress/ui_link.h"
#include "game/tiles/costume_settings.h"
#include "game/tiles/gift.h"
#include "game/tiles/inventory.h"
#include "game/puzzle/game_scene.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle/move_keys.h"
#include "tests/game/support/puzzle_fixture.h"
#include "engine/render/camera.h"
#include "toolkit/framework/reduced_motion.h"
#include "toolkit/grownups/rate_me.h"
#include "toolkit/scenes/back_button.h"
#include "toolkit/scenes/transition.h"

namespace {

using namespace puzzletest;
namespace bd = vardeno::brookmere::data;
using bm::EGameState;
using engine::EKeyCode;
using engine::LogCapture;

// The test world's level and the walk that wins it: the only place the tests know them.
// A key, its door, and one cell past the door.
const std::vector<std::string> LEVEL = {"~~~~~~~", "~S.aA.~", "~~~~~~~"};
// One key for the one letter pair in LEVEL. Painted without it, the level cannot be imported,
// which ALevelThatCannotBeImportedGoesBackToTheMenu relies on.
const std::vector<bm::EKey> LEGEND = {bm::EKey::Circle};
// From S the four steps east are plain ground, the key `a`, the door `A` and the cell past it. It
// must be changed together with LEVEL.
const std::string WINNING_WALK = "RRRR";
// A treasure on the way and no door.
const std::vector<std::string> TREASURE_LEVEL = {"~~~~~~", "~ST..~", "~~~~~~"};
// Passes the treasure on its first step and ends on the last ground cell, two further east.
const std::string TREASURE_WALK = "RRR";

const char* WIN_LINE = "Win ┏(･o･)┛♪┗ (･o･) ┓";

// A test builds worlds with `Catalogue`, enters a level with `Launch`, which sets `pm`, then sends
// input with `Typed`, `Tap` or `Moves` and runs frames until the state it waits for. `loaded`
// notes the other scenes the game moves on to, and `FileStatus` asks the save file what was kept.
class GameFlow : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    bd::PlayerSave::SetPath("");
    // The scene setup is global, so it is emptied before this fixture's import settings go in, and
    // emptied again in `TearDown` so they don't reach later tests.
    bm::GameSceneSetup() = {};
    bm::GameSceneSetup().importSettings = MakeImportSettings();
    bm::RegisterGameScene();
    // The menu and the end scene are registered as callbacks that note their name, so leaving the
    // puzzle shows as a new entry in `loaded`. `name` is captured by value because the callback
    // outlives the loop.
    for (const char* name : {bm::MENU_SCENE, bm::END_SCENE})
      engine::SceneManager::Register(name, [this, name](engine::Scene&) { loaded.push_back(name); });
  }
  void TearDown() override {
    bm::GameSceneSetup() = {};
    PuzzleTest::TearDown();
  }

  // Worlds of that many copies of the test level each, named "W<world>_L<level>".
  void Catalogue(const std::vector<int>& levelsPerWorld, const std::vector<std::string>& rows = LEVEL,
                 const bd::CostumeSettings::PanopliePart& gift = {}) {
    auto* catalogue = engine::Resources::CreateInstance<bd::GlobalGameSettings>();
    // One look is shared by every world built here, so a test that changes the settings of world
    // 0, its ambiance or its name, changes them for the others too.
    bd::WorldSettings* look = MakeWorld();
    for (size_t w = 0; w < levelsPerWorld.size(); ++w) {
      auto* world = engine::Resources::CreateInstance<bd::WorldConfiguration>();
      world->worldSettings.Set(look);
      for (int l = 0; l < levelsPerWorld[w]; ++l) {
        bd::WorldConfiguration::Level level;
        // The painted name tells the tests which level came up: world 0, level 1 is `W0_L1`.
        level.level.Set(Paint(rows, LEGEND, "W" + std::to_string(w) + "_L" + std::to_string(l)));
        level.costume = gift;
        world->levels.push_back(std::move(level));
      }
      catalogue->worlds.emplace_back(world);
    }
    bd::GlobalGameSettings::SetInstance(catalogue);
  }

  // As the menu does: the selection, then "2 - Game" through the transition.
  void Launch(int world, int level) {
    // A test may launch twice, so a transition still running from the last scene change gets up to
    // 600 frames to finish before the next one is asked for.
    for (int i = 0; i < 60 * 10 && vardeno::tools::Transition::Instance()->loading(); ++i) Frames(1);
    bd::PuzzleSettings::SelectWorld(world);
    bd::PuzzleSettings::SelectLevel(world, level);
    vardeno::tools::Transition::Instance()->LoadSceneByName_Transition(bm::GAME_SCENE);
    // With null no puzzle is excluded, so it is the `loading()` test that holds the wait until the
    // curtain is open.
    WaitForPuzzle(nullptr);
  }
  // Runs frames until a puzzle other than `old` is up and the curtain is open.
  void WaitForPuzzle(bm::PuzzleManager* old, int maxFrames = 60 * 20) {
    // Running out of frames is not reported here: `pm` is then whatever puzzle exists, or null.
    // That is why tests check `pm` after a launch.
    for (int i = 0; i < maxFrames; ++i) {
      auto* t = vardeno::tools::Transition::Instance();
      if (bm::PuzzleManager::instance && bm::PuzzleManager::instance != old && !t->loading()) break;
      Frames(1);
    }
    pm = bm::PuzzleManager::instance;
  }
  // The walk typed on the keyboard, then Space, as the engine's input script.
  static engine::ScriptedInput Typed(const std::string& moves) { return vardeno::brookmere::TypedWalk(moves, 0, 10); }
  // Plays the script and runs until the scene moves on (a new puzzle or another scene).
  void PlayAndWaitForNext(const engine::ScriptedInput& script) {
    // Both are noted before the script plays, since a change in either one is how the end of the
    // level is recognised.
    bm::PuzzleManager* old = pm;
    size_t scenes = loaded.size();
    script.Play();
    for (int i = 0; i < 60 * 30 && loaded.size() == scenes; ++i) {
      // A new puzzle counts once its curtain is open; another scene counts as soon as it is noted
      // in `loaded`. After 1800 frames the wait gives up without failing, so the caller must check
      // where it ended.
      if (bm::PuzzleManager::instance && bm::PuzzleManager::instance != old &&
          !vardeno::tools::Transition::Instance()->loading())
        break;
      Frames(1);
    }
    pm = bm::PuzzleManager::instance;
  }
  // The save as the file says (the object in memory is dropped first).
  static bd::EStatus FileStatus(int world, int level) {
    // Without this the status would come from memory and would pass even if nothing had been
    // written. Later calls in the test then work on the save as reloaded.
    bd::PlayerSave::Forget();
    return bd::PlayerSave::GetLevelStatus(world, level);
  }

  // A finger press on a control, as the touch screen sends it.
  void Tap(const engine::Button* button) {
    // A fatal assertion leaves this helper but not the test that called it: the test goes on
    // without the press having been sent.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name << " is hidden";
    // The press goes to the middle of the button as it lies on the screen, so it takes the same
    // way through the input as a finger and is not a direct call to the button's handler.
    engine::Vector2 at = button->GetComponent<engine::RectTransform>()->ScreenRect().center();
    engine::ScriptedInput s;
    s.Tap(0, at, 0);
    s.Play();
    Frames(3);
  }
  // A reference that is not set counts as hidden, so the control lists can be compared without
  // checking each button first.
  static bool Shown(const engine::Ref<engine::Button>& b) { return b && b->gameObject().activeInHierarchy(); }
  // play, reset, inventory, stop, speed
  static std::vector<bool> Controls(const bm::UILink* ui) {
    return {Shown(ui->Bt_Play), Shown(ui->Bt_ResetLevel), Shown(ui->Bt_Inventory), Shown(ui->Bt_StopLevel),
            Shown(ui->Bt_Speed)};
  }

  // Two sets: the empty one and a pirate whose pieces are plain pictures.
  // The level with a treasure, whose gift is a pirate hat, won by its walk: the gift panel
  // opens. The interface, or none when the level did not start.
  bm::UILink* WinTheGiftLevel() {
    // The gift names the pirate set, so the sets are put in place before the level that gives it
    // is loaded.
    Costumes();
    Catalogue({2}, TREASURE_LEVEL, {"pirate", bd::EPart::Head});
    Launch(0, 0);
    if (!pm) return nullptr;
    bm::UILink* ui = pm->ui.Get();
    Typed(TREASURE_WALK).Play();
    // If the panel doesn't open, the wait runs out and the interface is returned all the same;
    // callers check that the gift is active.
    RunUntil([&] { return ui->gift->gameObject().activeInHierarchy(); });
    return ui;
  }
  static void Costumes() {
    auto* settings = engine::Resources::CreateInstance<bd::CostumeSettings>();
    // The order fixes the sets' numbers: `default` is 0 and `pirate` is 1, the id looked for in
    // the head carousel once the hat is won.
    for (const char* name : {"default", "pirate"}) {
      bd::CostumeSettings::Panoplie p;
      p.name = name;
      auto picture = [&](const char* part) {
        auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(8, 8));
        // Gives each picture a name of its own, such as `pirate/Head`, so pieces that look alike
        // can still be told apart.
        sprite->name = std::string(name) + "/" + part;
        return bd::CostumeSprite(sprite);
      };
      p.hat = picture("Head");
      p.chestInventory = picture("BodyInventory");
      p.chest = {picture("Chest")};
      p.pants_full = {picture("Legs")};
      settings->panoplies.push_back(std::move(p));
    }
    bd::CostumeSettings::SetInstance(settings);
  }
  template <class Pred>
  void RunUntil(Pred done, int maxFrames = 60 * 20) {
    // The condition is tested before each frame, so one that already holds costs no frame. Running
    // out of frames is silent, so what was waited for needs its own check afterwards.
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
  }

  std::vector<std::string> loaded;
};

// In the order of `Controls`: play, reset, inventory, stop, speed. Between walks the first three
// show, during a walk the last two.
const std::vector<bool> IDLE_CONTROLS = {true, true, true, false, false};
const std::vector<bool> WALK_CONTROLS = {false, false, false, true, true};

// Every load of the puzzle starts its world's ambiance loop; the loop ends with its scene, so
// that reloads never pile ambiances (and their sound sources) up.
TEST_F(GameFlow, TheAmbianceEndsWithItsSceneSoReloadsNeverPileUp) {
  Catalogue({2});
  // Set before the first load, and on the look both levels share, so levels 0 and 1 start the same
  // loop.
  bd::GlobalGameSettings::instance()->world(0)->worldSettings.Get()->ambiance = "sounds/ambiance_world2";
  // If the sound could not be loaded there would be nothing to count, and the failure would look
  // like a fault of the scene.
  ASSERT_NE(engine::AudioClip::Load("sounds/ambiance_world2"), nullptr);
  auto ambiancesPlaying = [] {
    int n = 0;
    for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>())
      if (s->gameObject().name == "AmbianceChannel" && s->isPlaying()) ++n;
    return n;
  };
  // Levels 0, 1 and 0 again, loaded straight through the scene manager without the curtain. A loop
  // that outlived its scene would make the second count 2.
  for (int load = 0; load < 3; ++load) {
    bd::PuzzleSettings::SelectWorld(0);
    bd::PuzzleSettings::SelectLevel(0, load % 2);
    auto loading = engine::SceneManager::LoadSceneAsync(bm::GAME_SCENE);
    for (int i = 0; i < 60 && !loading->isDone; ++i) Frames(1);
    ASSERT_TRUE(loading->isDone) << "load " << load;
    Frames(2);
    ASSERT_NE(bm::PuzzleManager::instance, nullptr) << "load " << load;
    EXPECT_EQ(ambiancesPlaying(), 1) << "load " << load;
  }
}

TEST_F(GameFlow, TheControlsActThroughTheirKeysAndShowWithTheState) {
  Catalogue({2});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  bm::UILink* ui = pm->ui.Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(Controls(ui), IDLE_CONTROLS);

  Tap(ui->Bt_Play.Get());
  EXPECT_EQ(pm->gameState(), EGameState::Idle) << "play with only the start cell does nothing";
  // The start cell alone is not counted as a path, so `PathCells` is empty here; once a step is
  // drawn the start is counted with it.
  EXPECT_TRUE(PathCells().empty()) << "a press on a control draws nothing";

  Moves("R");
  Tap(ui->Bt_ResetLevel.Get());
  EXPECT_TRUE(PathCells().empty()) << "reset empties the path";

  // Two steps make a path of three cells with the start, the 3 expected again after the stop.
  Moves("RR");
  Tap(ui->Bt_Play.Get());
  ASSERT_EQ(pm->gameState(), EGameState::Play);
  EXPECT_EQ(Controls(ui), WALK_CONTROLS);

  Tap(ui->Bt_Speed.Get());
  EXPECT_FALSE(bd::PuzzleSettings::IsNormalGameSpeed());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), bd::PuzzleSettings::FAST_TIME_SCALE);
  EXPECT_TRUE(ui->logoSpeedFast->activeSelf());
  EXPECT_FALSE(ui->logoSpeedNormal->activeSelf());
  Tap(ui->Bt_Speed.Get());
  EXPECT_TRUE(bd::PuzzleSettings::IsNormalGameSpeed()) << "twice is back to normal";
  EXPECT_TRUE(ui->logoSpeedNormal->activeSelf());
  // Fast once more, so that the return to normal speed checked after the stop has something to
  // undo.
  Tap(ui->Bt_Speed.Get());

  Tap(ui->Bt_StopLevel.Get());
  EXPECT_EQ(pm->gameState(), EGameState::Ending) << "stop is a loss";
  // The stop puts the game in Ending; this runs the loss through to the reset, where the game is
  // Idle with its path kept.
  PlayToEnd();
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  EXPECT_EQ(PathCells().size(), 3u) << "the path survives";
  EXPECT_TRUE(bd::PuzzleSettings::IsNormalGameSpeed()) << "the reset goes back to normal speed";
  EXPECT_TRUE(ui->logoSpeedNormal->activeSelf());
  EXPECT_EQ(Controls(ui), IDLE_CONTROLS);
}

TEST_F(GameFlow, TheHomeButtonAndEscapeLeaveForTheMenuOnlyBetweenWalks) {
  Catalogue({2});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  engine::Transform* homeButton = pm->ui->transform().Find("Bt_Home");
  ASSERT_NE(homeButton, nullptr);
  // Sends one key press at the script's start and runs three frames for the game to act on it.
  auto press = [&](EKeyCode key) {
    engine::ScriptedInput().KeyPress(0, key).Play();
    Frames(3);
  };
  // Backspace stays the reset key, from the keyboard as from the reset button.
  Moves("R");
  press(EKeyCode::Backspace);
  EXPECT_TRUE(PathCells().empty());
  Moves("R");
  Tap(pm->ui->Bt_ResetLevel.Get());
  EXPECT_TRUE(PathCells().empty());
  // Escape closes the costume screen, and only that.
  Tap(pm->ui->Bt_Inventory.Get());
  ASSERT_EQ(pm->gameState(), EGameState::Inventory);
  // The costume screen is open over an idle game, where Escape would otherwise leave for the menu.
  // The press must be used up by closing the screen.
  press(EKeyCode::Escape);
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  Frames(30);
  EXPECT_TRUE(loaded.empty());
  // Escape during the walk stops it; it does not leave.
  Moves("RR");
  Tap(pm->ui->Bt_Play.Get());
  ASSERT_EQ(pm->gameState(), EGameState::Play);
  press(EKeyCode::Escape);
  EXPECT_EQ(pm->gameState(), EGameState::Ending);
  PlayToEnd();
  Frames(30);
  EXPECT_TRUE(loaded.empty());
  // Between walks, Escape leaves for the menu.
  ASSERT_EQ(pm->gameState(), EGameState::Idle);
  press(EKeyCode::Escape);
  // The scene changes through the transition, so the menu is noted some frames after the key
  // press.
  RunUntil([&] { return !loaded.empty(); });
  EXPECT_EQ(loaded, std::vector<std::string>{bm::MENU_SCENE});

  // The button, pressed by a finger, does the same.
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  Tap(pm->ui->transform().Find("Bt_Home")->gameObject().GetComponent<engine::Button>());
  // `loaded` still holds the menu from the Escape key, so the button's own departure is the second
  // entry.
  RunUntil([&] { return loaded.size() == 2; });
  EXPECT_EQ(loaded, (std::vector<std::string>{bm::MENU_SCENE, bm::MENU_SCENE}));
}

TEST_F(GameFlow, ControlsAreBigEnoughForASmallFingerOnASevenInchTablet) {
  // A 7-inch 1280x800 screen: 216 pixels per inch, 12 mm is 102 pixels.
  engine::Screen::SetResolution(1280, 800);
  Catalogue({1});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  // The diagonal is about 1509 pixels; over 7 inches that is 216 per inch, and over 25.4 about 8.5
  // per millimetre.
  const double pixelsPerMm = std::hypot(1280.0, 800.0) / 7.0 / 25.4;
  for (const engine::Ref<engine::Button>* b : {&pm->ui->Bt_Play, &pm->ui->Bt_ResetLevel, &pm->ui->Bt_StopLevel,
                                               &pm->ui->Bt_Speed, &pm->ui->Bt_Inventory}) {
    engine::Rect r = (*b)->GetComponent<engine::RectTransform>()->ScreenRect();
    // The shorter side decides, since a finger must fit both ways. Stop and speed are hidden
    // between walks, but their rectangles are measured all the same.
    EXPECT_GE(std::min(r.width, r.height) / pixelsPerMm, 12.0) << (*b)->gameObject().name;
  }
}

TEST_F(GameFlow, TheWinHidesTheControls) {
  Catalogue({2});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  Typed(WINNING_WALK).Play();
  // Gives the script time to draw, start and finish the walk, and stops at the first frame of the
  // celebration, before the next level replaces this interface.
  for (int i = 0; i < 60 * 20 && pm->gameState() != EGameState::Ending; ++i) Frames(1);
  Frames(2);
  EXPECT_EQ(Controls(pm->ui.Get()), (std::vector<bool>(5, false))) << "nothing to press during the celebration";
}

TEST_F(GameFlow, WinningLevelZeroSavesItAndLoadsTheNextLevel) {
  Catalogue({3});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->levelName(), "W0_L0");
  LogCapture log;
  // Returns with the next level up, so `pm` now points to another puzzle than the one that was
  // won.
  PlayAndWaitForNext(Typed(WINNING_WALK));
  EXPECT_TRUE(log.Contains(WIN_LINE));
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->levelName(), "W0_L1") << "the next level loads through the transition";
  EXPECT_EQ(bd::PuzzleSettings::currentLevel, 1);
  EXPECT_EQ(FileStatus(0, 0), bd::EStatus::Complet);
  EXPECT_EQ(FileStatus(0, 1), bd::EStatus::Available);
  // A win opens the level right after it and no further.
  EXPECT_EQ(FileStatus(0, 2), bd::EStatus::Locked);
}

TEST_F(GameFlow, EveryWonLevelCountsOneGameForTheRatingScheduleAndALossNone) {
  Catalogue({3});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  // The games are read as the last two decimal digits of the stored number, so this reading would
  // start again at 0 after 99.
  auto games = [] { return engine::Preferences::GetInt(vardeno::tools::RateMe_Linker::COUNT_STATE, 0) % 100; };
  Typed("R").Play();
  // The end of the walk must be seen first. The next wait asks for a state other than Ending,
  // which is already true while the walk is being typed, so alone it would return at once.
  RunUntil([&] { return pm->gameState() == EGameState::Ending; });
  RunUntil([&] { return pm->gameState() != EGameState::Ending && !vardeno::tools::Transition::Instance()->loading(); });
  EXPECT_EQ(games(), 0) << "a walk that stops short is no game finished";
  PlayAndWaitForNext(Typed(WINNING_WALK));
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(games(), 1);
  // The first win has already brought up the next level, so the same walk is typed there without a
  // new launch.
  PlayAndWaitForNext(Typed(WINNING_WALK));
  EXPECT_EQ(games(), 2);
  // The linker's own counter must agree with the number stored in the preferences.
  EXPECT_EQ(vardeno::tools::RateMe_Linker::Instance()->_countGame, 2);
}

TEST_F(GameFlow, WithReducedMotionTheIslandShowsWithoutTheIntroZoom) {
  Catalogue({1});
  // The widest the camera's view opens from the load on (the zoom starts behind the curtain),
  // over its resting view once the curtain is open.
  auto widestOverRest = [&](bool reduced) {
    vardeno::tools::ReducedMotion::Set(reduced);
    RunUntil([] { return !vardeno::tools::Transition::Instance()->loading(); });
    // Remembered so that the frames in which the previous puzzle is still up are not measured. On
    // the first call there is none.
    bm::PuzzleManager* old = bm::PuzzleManager::instance;
    bd::PuzzleSettings::SelectWorld(0);
    bd::PuzzleSettings::SelectLevel(0, 0);
    vardeno::tools::Transition::Instance()->LoadSceneByName_Transition(bm::GAME_SCENE);
    float widest = 0;
    for (int i = 0; i < 60 * 10; ++i) {
      Frames(1);
      if (!bm::PuzzleManager::instance || bm::PuzzleManager::instance == old) continue;
      // The view is followed while the curtain is still closed, because the zoom has begun by
      // then; looking only after it opens would miss the widest part.
      widest = std::max(widest, engine::Camera::main()->fieldOfView);
      if (!vardeno::tools::Transition::Instance()->loading()) break;
    }
    // As a ratio to the resting view, 1 means no zoom. A start 20% wider that is two thirds done
    // leaves about 1 + 0.2 / 3 = 1.07, just above the 1.05 asked for.
    return widest / engine::Camera::main()->fieldOfView;
  };
  // Full motion starts 20% wider, eased: two thirds of the way in by the first drawn frame.
  EXPECT_GT(widestOverRest(false), 1.05f) << "full motion zooms in";
  EXPECT_FLOAT_EQ(widestOverRest(true), 1.0f) << "reduced motion does not";
  // The setting is shared, so it is put back for the tests that follow.
  vardeno::tools::ReducedMotion::Set(false);
}

TEST_F(GameFlow, TheHerosCheerAndSighPlayOnTheVoicesGroup) {
  Catalogue({2});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  // The mixer group of the source playing the clip, once it plays.
  auto groupPlaying = [&](const std::string& clip) {
    std::string group;
    RunUntil([&] {
      for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>())
        if (s->clip && s->clip->name.ends_with(clip) && s->isPlaying() && s->outputAudioMixerGroup) {
          group = s->outputAudioMixerGroup->name;
          return true;
        }
      return false;
    });
    return group;
  };
  Typed("R").Play();
  EXPECT_EQ(groupPlaying("lose"), "Voices");
  // The loss must be over and the curtain open before the winning walk is typed.
  RunUntil([&] { return pm->gameState() != EGameState::Ending && !vardeno::tools::Transition::Instance()->loading(); });
  Typed(WINNING_WALK).Play();
  EXPECT_EQ(groupPlaying("win"), "Voices");
}

TEST_F(GameFlow, TheWinReachesTheDiskInOneSaveBeforeTheCelebration) {
  Catalogue({2});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  Typed(WINNING_WALK).Play();
  // Stops as the celebration begins. Two more frames let the win panel show, but the next level is
  // not waited for, so what is on disk was written before the celebration ended.
  for (int i = 0; i < 60 * 20 && pm->gameState() != EGameState::Ending; ++i) Frames(1);
  ASSERT_EQ(pm->gameState(), EGameState::Ending);
  Frames(2);
  ASSERT_NE(pm->uiWin, nullptr);
  EXPECT_TRUE(pm->uiWin->activeSelf()) << "the win panel shows";
  // A game closed now, during the panel's wait, keeps the whole win.
  EXPECT_EQ(FileStatus(0, 0), bd::EStatus::Complet);
  EXPECT_EQ(FileStatus(0, 1), bd::EStatus::Available);
}

TEST_F(GameFlow, ALossKeepsThePathAndComesBackBehindTheCurtain) {
  Catalogue({2});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  std::vector<std::pair<vardeno::tools::TransitionState, EGameState>> curtain;
  // Each change of the curtain is noted with the game's state at that moment, which shows whether
  // the reset happened behind it.
  vardeno::tools::Transition::Instance()->AddListener(
      [&](vardeno::tools::Transition*, const vardeno::tools::TransitionEvent& e) {
        curtain.emplace_back(e.state, pm->gameState());
      });
  Typed("R").Play();  // stops before the key: the door stays shut
  // The script still has to type the step and press Space, so the walk must have begun before it
  // is run to its end.
  for (int i = 0; i < 60 * 5 && pm->gameState() != EGameState::Play; ++i) Frames(1);
  PlayToEnd();
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  // The start and the one step drawn before the loss.
  EXPECT_EQ(PathCells().size(), 2u) << "the drawn path survives the loss";
  // Gives the game's state at the first event of that kind. If there was none it answers Drawing,
  // which neither check below expects, so a curtain that never closed fails the test.
  auto at = [&](vardeno::tools::TransitionState s) {
    for (auto& [state, game] : curtain)
      if (state == s) return game;
    return EGameState::Drawing;
  };
  EXPECT_EQ(at(vardeno::tools::TransitionState::Closed), EGameState::Ending) << "the reset waits for the curtain";
  EXPECT_EQ(at(vardeno::tools::TransitionState::Open), EGameState::Idle);
  EXPECT_EQ(bm::PuzzleManager::instance, pm) << "the scene is not reloaded";
  EXPECT_EQ(FileStatus(0, 0), bd::EStatus::Available);
}

TEST_F(GameFlow, TheLastLevelOfTheLastWorldShowsTheEndingOnceThenTheMenu) {
  Catalogue({1, 1});
  // With world 0 already complete, the only level of world 1 is the last thing left to win.
  bd::PlayerSave::SetNewWorldStatus(0, bd::EStatus::Complet);
  Launch(1, 0);
  PlayAndWaitForNext(Typed(WINNING_WALK));
  EXPECT_EQ(loaded, std::vector<std::string>{bm::END_SCENE});
  EXPECT_TRUE(bd::GlobalGameSettings::instance()->wasEndingDisplayed);

  // The same win again, now with the ending marked as shown, so it leads to the menu.
  Launch(1, 0);
  PlayAndWaitForNext(Typed(WINNING_WALK));
  EXPECT_EQ(loaded, (std::vector<std::string>{bm::END_SCENE, bm::MENU_SCENE}));
}

TEST_F(GameFlow, AWorldCompletedWhileOthersAreNotGoesBackToTheMenu) {
  Catalogue({1, 2});
  // World 0 has a single level, so one win completes it while both levels of world 1 are still to
  // be won.
  Launch(0, 0);
  PlayAndWaitForNext(Typed(WINNING_WALK));
  EXPECT_EQ(loaded, std::vector<std::string>{bm::MENU_SCENE});
  bd::PlayerSave::Forget();
  EXPECT_EQ(bd::PlayerSave::GetWorldStatus(0), bd::EStatus::Complet);
}

TEST_F(GameFlow, ALevelThatCannotBeImportedGoesBackToTheMenu) {
  Catalogue({1});
  // A key and its door painted with an empty legend, so the import has no key to match the letters
  // with.
  bd::GlobalGameSettings::instance()->world(0)->levels[0].level.Set(Paint({"~~~~~~", "~Sa.A~", "~~~~~~"}, {}, "No_Legend"));
  LogCapture log;
  // `Launch` is not used because it waits for a puzzle, and none comes up here; the wait below is
  // for the menu instead.
  bd::PuzzleSettings::SelectWorld(0);
  bd::PuzzleSettings::SelectLevel(0, 0);
  vardeno::tools::Transition::Instance()->LoadSceneByName_Transition(bm::GAME_SCENE);
  for (int i = 0; i < 60 * 10 && loaded.empty(); ++i) Frames(1);
  EXPECT_TRUE(log.ContainsSubstring("Level cannot be played: "));
  EXPECT_EQ(loaded, std::vector<std::string>{bm::MENU_SCENE});
}

TEST_F(GameFlow, AWonGiftOpensAtItsThirdTapAndItsPieceGoesIntoTheInventory) {
  bm::UILink* ui = WinTheGiftLevel();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->gift->gameObject().activeInHierarchy()) << "the gift flies to the screen and the panel opens";
  EXPECT_FALSE(pm->uiWin->activeSelf()) << "the win panel waits for the gift";
  engine::Button* gift = ui->gift->GetComponent<engine::Button>();
  Tap(gift);
  Tap(gift);
  // After two taps the count stands at 2 and the piece is still hidden; the panel must neither
  // open early nor lose a tap.
  EXPECT_FALSE(ui->gift->item->gameObject().activeSelf()) << "two taps only change the gift's look";
  EXPECT_EQ(ui->gift->interractions(), 2);
  Tap(gift);
  EXPECT_TRUE(ui->gift->item->gameObject().activeSelf()) << "the third tap opens it";

  const auto& heads = ui->inventory->partLayoutGroup[0]->panopliesID();
  EXPECT_NE(std::find(heads.begin(), heads.end(), 1), heads.end()) << "the pirate hat is in the head carousel";
  // The notification is set some frames after the gift opens, so it is waited for and not checked
  // at once.
  RunUntil([&] { return bd::CostumeSettings::PlayerSettings::isInventoryNotication; });
  EXPECT_TRUE(ui->inventory_notfication->activeSelf()) << "the inventory button shows the new piece";
  RunUntil([&] { return pm->uiWin->activeSelf(); });
  EXPECT_TRUE(pm->uiWin->activeSelf());
  // From here the answers come from the file, so the gift and the hat must have been saved and not
  // just shown.
  bd::PlayerSave::Forget();
  EXPECT_TRUE(bd::PlayerSave::IsGiftCollected(0, 0));
  EXPECT_TRUE(bd::CostumeSettings::IsCostumeUnlocks("pirate", bd::EPart::Head));
}

TEST_F(GameFlow, TheWaitingGiftShakesByItselfHarderOnATapAndStandsStillOnceOpen) {
  bm::UILink* ui = WinTheGiftLevel();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->gift->gameObject().activeInHierarchy());
  engine::Transform& gift = ui->gift->transform();
  auto tilt = [&] {
    float z = gift.localEulerAngles().z;
    // Angles run from 0 to 360, so a lean of 2 degrees to the other side reads 358. Taking off 360
    // gives -2, and the size of the lean is 2 both ways.
    return std::fabs(z > 180 ? z - 360 : z);
  };
  auto widest = [&](int frames) {
    float most = 0;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      most = std::max(most, tilt());
    }
    return most;
  };
  // Two seconds of frames, to catch the widest lean of the shake wherever in its swing the
  // measuring starts.
  float idle = widest(120);
  EXPECT_GT(idle, 2.0f) << "the gift shakes while it waits";
  EXPECT_LT(idle, 6.0f);
  engine::Button* button = ui->gift->GetComponent<engine::Button>();
  Tap(button);
  // `Tap` has already run three frames, so the lean at this moment is counted together with the
  // next twenty.
  EXPECT_GT(std::max(tilt(), widest(20)), 8.0f) << "a tap shakes it hard";
  // The second and third taps, which open the gift.
  Tap(button);
  Tap(button);
  ASSERT_TRUE(ui->gift->item->gameObject().activeSelf());
  Frames(30);
  EXPECT_NEAR(tilt(), 0, 1e-3f) << "open, it stands still";
  EXPECT_NEAR(gift.localScale().x, 1, 1e-3f);
}

TEST_F(GameFlow, LeavingTheInventoryDressesTheHeroSavesAndBringsTheNextMoleForward) {
  Costumes();
  Catalogue({1}, LEVEL, {"pirate", bd::EPart::Head});
  bd::PlayerSave::SetGiftCollected(0, 0);  // the pirate hat was won before
  ASSERT_TRUE(bd::PlayerSave::Save());
  // The save is dropped from memory so that the launch reads the hat back from the file, as in a
  // game started again.
  bd::PlayerSave::Forget();
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  bm::UILink* ui = pm->ui.Get();
  Tap(ui->Bt_Inventory.Get());
  ASSERT_EQ(pm->gameState(), EGameState::Inventory);
  EXPECT_TRUE(ui->inventory->isShown());
  EXPECT_FALSE(Shown(ui->Bt_Play));
  Moves("R");
  EXPECT_TRUE(PathCells().empty()) << "no drawing behind the costume screen";
  bm::EqualHorizontalLayoutGroup* heads = ui->inventory->partLayoutGroup[0].Get();
  // The default head and the pirate hat, each listed twice: 2 x 2 = 4. Without the gift recorded
  // above there would be fewer.
  ASSERT_EQ(heads->elementCount(), 4) << "two pieces, doubled for the loop";
  int before = heads->GetPanoplieID();
  Tap(heads->ArrowNext.Get());
  EXPECT_NE(heads->GetPanoplieID(), before);
  // Kept for two checks: that leaving the screen dresses the hero in it, and that the file brings
  // it back.
  int chosen = heads->GetPanoplieID();

  PressKey(EKeyCode::Escape);
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  EXPECT_FALSE(ui->inventory->isShown());
  EXPECT_EQ(Controls(ui), IDLE_CONTROLS);
  EXPECT_EQ(bd::CostumeSettings::PlayerSettings::GetElementPanoplieIndex(bd::EPart::Head), chosen);
  float wait = pm->nextTimingMoleAppear() - static_cast<float>(engine::Time::time());
  // Some time has passed between leaving the screen and this line, so the wait left may be a
  // little under half the minimum; 0.2 seconds are allowed for that. The upper bound needs no such
  // room.
  EXPECT_GE(wait, pm->timeMinBeforeAppear * 0.5f - 0.2f) << "the next mole comes at half the usual delay";
  EXPECT_LE(wait, pm->timeMaxBeforeAppear * 0.5f);

  // Takes the chosen pieces out of memory, so the head found after loading must come from the
  // file.
  bd::CostumeSettings::PlayerSettings::Clear();
  bd::PlayerSave::Forget();
  bd::PlayerSave::LoadOrCreat();
  EXPECT_EQ(bd::CostumeSettings::PlayerSettings::GetElementPanoplieIndex(bd::EPart::Head), chosen) << "saved";
}

// The open inventory is one entry on the back-key stack: Escape closes it and nothing under
// it, and closing it with its own button takes the entry off, so Escape afterwards closes
// nothing of it.
TEST_F(GameFlow, TheOpenInventoryClosesThroughTheBackKeyStackExactlyOnce) {
  Catalogue({1});
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  bm::UILink* ui = pm->ui.Get();
  vardeno::tools::Exit* exit = vardeno::tools::Exit::Instance();
  // A panel opened before the inventory, under it on the stack.
  engine::GameObject* panel = engine::GameObject::Create("Panel Below");
  panel->AddComponent<vardeno::tools::BackButtonRegister>()->toRegister = {panel};
  // Counted with the panel already registered, so `below` is the height the stack must come back
  // to each time the inventory closes.
  const size_t below = exit->toInterract.Count();

  Tap(ui->Bt_Inventory.Get());
  ASSERT_EQ(pm->gameState(), EGameState::Inventory);
  EXPECT_EQ(exit->toInterract.Count(), below + 1);
  PressKey(EKeyCode::Escape);
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  EXPECT_FALSE(ui->inventory->isShown());
  EXPECT_TRUE(panel->activeSelf()) << "one press closes one thing";
  EXPECT_EQ(exit->toInterract.Count(), below);

  // Opened a second time, to close it by its own button and compare what is left on the stack.
  Tap(ui->Bt_Inventory.Get());
  ASSERT_EQ(pm->gameState(), EGameState::Inventory);
  engine::Button* close = nullptr;
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
    if (b->gameObject().name == "Bt_Close") close = b;
  Tap(close);
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  EXPECT_EQ(exit->toInterract.Count(), below) << "closed by its button, it left the stack";
  // If the inventory's entry were still on the stack, this press would be spent on it and the
  // panel would stay open.
  PressKey(EKeyCode::Escape);
  EXPECT_FALSE(panel->activeSelf()) << "the next press is the panel's";
}

TEST_F(GameFlow, AMoleShowsInADoorHoleOneAtATimeAndNeverWithoutDoors) {
  struct Case {
    std::vector<std::string> rows;
    bool mole;
  } cases[] = {{LEVEL, true}, {TREASURE_LEVEL, false}};
  for (const Case& c : cases) {
    // Each case sets up and tears down the fixture itself, so the second level starts without the
    // puzzle or the mole of the first.
    SetUp();
    Catalogue({1}, c.rows);
    Launch(0, 0);
    ASSERT_NE(pm, nullptr);
    LogCapture log;
    pm->timeMinBeforeAppear = pm->timeMaxBeforeAppear = 0.5f;
    // Equal bounds make the delay exactly half a second, but the wait already running was chosen
    // with the old ones, so it has to be drawn again.
    pm->SetNextTimingMole();
    // Three seconds hold six such delays, so a second mole shown beside the first would raise the
    // count above 1.
    Frames(60 * 3);
    EXPECT_EQ(pm->currentMole() != nullptr, c.mole);
    EXPECT_EQ(log.Count("Display overlay"), c.mole ? 1 : 0) << "one mole at a time, however long the wait";
    if (c.mole) {
      Typed("R").Play();
      RunUntil([&] { return pm->gameState() == EGameState::Play; });
      EXPECT_EQ(pm->currentMole(), nullptr) << "the mole leaves when the walk starts";
    }
    TearDown();
  }
}

TEST_F(GameFlow, TheFirstLevelOfTheFirstWorldHintsHowToDrawThenHowToPlay) {
  // The hint's cell (9, 4) is one step east of the start.
  const std::vector<std::string> tutorial = {"~~~~~~~~~~~~", "~..........~", "~.......S..~", "~..........~",
                                             "~..........~", "~..........~", "~~~~~~~~~~~~"};
  Catalogue({2}, tutorial);
  // The hints are tied to the name of the world's settings, so the test world takes it.
  bd::GlobalGameSettings::instance()->world(0)->worldSettings->name = bm::PuzzleManager::TUTORIAL_WORLD;
  Launch(0, 0);
  ASSERT_NE(pm, nullptr);
  ASSERT_TRUE(pm->tutoDraw && pm->tutoPlay);
  Frames(2);
  EXPECT_TRUE(pm->tutoDraw->activeSelf());
  EXPECT_FALSE(pm->tutoPlay->activeSelf());
  // Row 2 from the top of 7 is y = 4 counted from the bottom, and S stands at x = 8, so one step
  // east puts the head on (9, 4).
  Moves("R");
  EXPECT_FALSE(pm->tutoDraw->activeSelf());
  EXPECT_TRUE(pm->tutoPlay->activeSelf()) << "the head reached the hint's cell";
  PressKey(EKeyCode::Space);
  EXPECT_FALSE(pm->tutoDraw->activeSelf());
  EXPECT_FALSE(pm->tutoPlay->activeSelf()) << "no hint during the walk";

  // Space has already started the walk, so the script is empty and the helper is used just to wait
  // for the next level.
  PlayAndWaitForNext(engine::ScriptedInput());
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(bd::PuzzleSettings::currentLevel, 1);
  // The next level shares the tutorial world's settings and name, so it must be the level's place
  // in the world that turns the hints off.
  EXPECT_FALSE(pm->tutorialRunning()) << "only the first level has hints";
  Frames(2);
  EXPECT_FALSE(pm->tutoDraw->activeSelf());
}

}  // namespace
