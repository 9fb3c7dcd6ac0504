// The island menu from launch, played through the real input path: pointer taps and drags and
// keys fed by scripted input, frame by frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/menu/menu_props.h"
#include "app/menu/menu_scene.h"
#include "app/menu/story_scenes.h"
#include "app/scene_registry.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/platform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/grown_ups_entry.h"
#include "game/progress/grownups_screen.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/progress/menu_buttons.h"
#include "game/progress/player_save.h"
#include "game/progress/profiles.h"
#include "game/progress/puzzle_settings.h"
#include "game/progress/ui_island.h"
#include "game/puzzle/puzzle_manager.h"
#include "tests/support/engine_test.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/framework/reduced_motion.h"
#include "toolkit/grownups/parental_check_manager.h"
#include "toolkit/input/focus_navigation.h"
#include "toolkit/input/touch_covfefe.h"
#include "toolkit/scenes/transition.h"

using namespace engine;
using vardeno::brookmere::data::EStatus;
using vardeno::brookmere::data::GlobalGameSettings;
using vardeno::brookmere::data::MainMenuUILink;
using vardeno::brookmere::data::PlayerSave;
using vardeno::brookmere::data::PuzzleSettings;
using vardeno::tools::ExtTouchCovfefe;
using vardeno::tools::TouchCovfefe;
using State = MainMenuUILink::EState;

namespace {

class MenuTest : public testsupport::EngineTest {
 protected:
  // A folder for pictures of the views (BROOKMERE_MENU_SCREENSHOTS=DIR build/bin/test_app).
  static constexpr const char* SHOTS = "BROOKMERE_MENU_SCREENSHOTS";

  void SetUp() override {
    EngineTest::SetUp();
    MainMenuUILink::_wasLoaded = false;
    GlobalGameSettings::instance()->wasIntroductionDisplayed = false;
    PlatformConfig config;
    // Drawn offscreen only when screenshots are asked for.
    config.headless = std::getenv(SHOTS) == nullptr;
    std::string error;
    ASSERT_TRUE(Platform::Init(config, &error)) << error;
    brookmere::app::RegisterAll();
  }
  void TearDown() override {
    ScriptedInput::StopAll();
    vardeno::brookmere::data::GrownUpsEntry::SetHandler(nullptr);
    Platform::Shutdown();
    GlobalGameSettings::instance()->wasIntroductionDisplayed = false;
    MainMenuUILink::_wasLoaded = false;
    EngineTest::TearDown();
  }

  static std::string ActiveScene() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  // Runs frames until the condition holds; false after `limit` frames.
  static bool RunUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  MainMenuUILink* Launch() {
    EXPECT_TRUE(SceneManager::LoadSceneAsync(brookmere::app::StartSceneName()));
    Frames(2);
    MainMenuUILink* menu = FindObjectOfType<MainMenuUILink>();
    EXPECT_NE(menu, nullptr);
    return menu;
  }
  // From launch by keys alone: the worlds, World 1, its first level, the introduction skipped,
  // up to the puzzle scene.
  MainMenuUILink* ToTheFirstIslandByKeys() {
    MainMenuUILink* menu = Launch();
    EXPECT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
    Key(EKeyCode::Return);
    EXPECT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
    Key(EKeyCode::Return);
    EXPECT_TRUE(RunUntil([&] { return menu->state() == State::Level && menu->UI_Back->activeSelf(); }));
    Key(EKeyCode::Return);
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == brookmere::app::INTRO_SCENE; }));
    Frames(30);
    Key(EKeyCode::Space);
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == MainMenuUILink::GAME_SCENE; }));
    return menu;
  }
  // The picture of child n on the home view.
  static GameObject* ProfilePicture(MainMenuUILink* menu, int n) {
    for (auto& c : menu->homeCanvas->children())
      if (c->name == "Profile " + std::to_string(n)) return c.get();
    return nullptr;
  }
  // The colour of an island's floor: its world's, or tinted when the island is locked.
  static Color FloorColour(const GameObject* island) {
    for (auto* r : island->GetComponentsInChildren<MeshRenderer>())
      if (r->gameObject().CompareTag(MainMenuUILink::FLOOR_TAG)) return r->sharedMaterial()->color();
    return Color::Clear();
  }
  static void Play(const ScriptedInput& s) {
    int id = s.Play();
    RunUntil([id] { return !ScriptedInput::IsPlaying(id); }, s.length() + 5);
  }
  static void Tap(Vector2 at) { Play(ScriptedInput().Tap(0, at)); }
  static void Key(EKeyCode key) { Play(ScriptedInput().KeyPress(0, key)); }
  static Vector2 OnScreen(const GameObject* g) {
    Vector3 p = Camera::main()->WorldToScreenPoint(g->transform().position());
    return {p.x, p.y};
  }
  static Vector2 Centre(const GameObject* g) { return g->GetComponent<RectTransform>()->ScreenRect().center(); }
  // Home, then the start button, then the flight down to the worlds.
  MainMenuUILink* ToWorlds() {
    MainMenuUILink* menu = Launch();
    EXPECT_TRUE(RunUntil([&] { return menu->worlds().size() == 5 && menu->worldsShown(); }));
    Tap(Centre(menu->homeStartButton.Get()));
    EXPECT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
    return menu;
  }
  MainMenuUILink* ToLevels(int world) {
    MainMenuUILink* menu = ToWorlds();
    Tap(OnScreen(menu->worlds()[world].Get()));
    EXPECT_TRUE(RunUntil([&] {
      return menu->state() == State::Level && !menu->levels().empty() && menu->levels().back() &&
             menu->UI_Back->activeSelf();
    }));
    return menu;
  }
  static void MaybeScreenshot(const char* name) {
    if (const char* dir = std::getenv(SHOTS)) {
      std::string error;
      Platform::SaveScreenshot(std::string(dir) + "/" + name + ".png", &error);
    }
  }
};

TEST_F(MenuTest, LaunchOpensTheHomeViewAndTheStartButtonFliesToTheWorlds) {
  MainMenuUILink* menu = Launch();
  ASSERT_TRUE(RunUntil([&] { return menu->worlds().size() == 5 && menu->worldsShown(); }));
  EXPECT_EQ(ActiveScene(), brookmere::app::MENU_SCENE);
  EXPECT_EQ(menu->state(), State::Home);
  EXPECT_TRUE(menu->homeCanvas->activeSelf());
  EXPECT_FALSE(menu->UI_NotOnLevel->activeSelf());
  // Each island stands at its catalogue place, its ground in the world's colour.
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  for (int i = 0; i < 5; ++i) {
    GameObject* island = menu->worlds()[i].Get();
    ASSERT_NE(island, nullptr);
    EXPECT_FLOAT_EQ(island->transform().position().x, catalogue->world(i)->position.x + menu->offsetWorldIslandZ);
    bool painted = false;
    for (auto* r : island->GetComponentsInChildren<MeshRenderer>())
      if (r->gameObject().CompareTag(MainMenuUILink::FLOOR_TAG))
        painted = r->sharedMaterial()->color() == catalogue->world(i)->worldSettings->floorColorCheckerboard_1;
    EXPECT_TRUE(painted) << "world " << i;
  }
  // A drag on the title does not leave the home view; the start button does.
  Tap(Centre(menu->homeStartButton.Get()));
  EXPECT_TRUE(menu->homeCanvas->activeSelf() == false);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
  EXPECT_TRUE(menu->UI_NotOnLevel->activeSelf());
  EXPECT_NEAR(Camera::main()->transform().position().x, menu->cameraPositionMenu.x, 1e-3);
  // Escape goes back to the title, and from there quits.
  Key(EKeyCode::Escape);
  EXPECT_EQ(menu->state(), State::Home);
  EXPECT_TRUE(menu->homeCanvas->activeSelf());
  Key(EKeyCode::Escape);
  EXPECT_TRUE(Engine::Instance().quitRequested());
}

// The pictures decoded ahead at launch are the menu's: each is a real picture, and every
// picture of the home view, the badges and the hero marker is among them.
TEST_F(MenuTest, ThePicturesDecodedAheadAreTheOnesTheMenuShowsFirst) {
  const std::vector<std::string>& ahead = brookmere::app::MenuPictures();
  for (const std::string& p : ahead) EXPECT_NE(Texture2D::Load(p), nullptr) << p;
  MainMenuUILink* menu = Launch();
  auto listed = [&ahead](const std::shared_ptr<Sprite>& s) {
    return !s || std::find(ahead.begin(), ahead.end(), s->name) != ahead.end();
  };
  for (Image* image : menu->homeCanvas->GetComponentsInChildren<Image>(true))
    EXPECT_TRUE(listed(image->sprite)) << image->gameObject().name << ": " << image->sprite->name;
  std::vector<GameObject*> templates{menu->zunkaPrefab.Get()};
  for (const auto& badge : menu->numbers) templates.push_back(badge.Get());
  for (GameObject* t : templates) {
    ASSERT_NE(t, nullptr);
    for (SpriteRenderer* r : t->GetComponentsInChildren<SpriteRenderer>(true))
      EXPECT_TRUE(listed(r->sprite)) << t->name << ": " << r->sprite->name;
  }
}

// The sounds loaded ahead at launch (while the GL driver loads) are the very ones the menu's
// building then takes, not second copies read again.
TEST_F(MenuTest, TheSoundsLoadedAheadAreTheOnesTheMenuHolds) {
  brookmere::app::LoadMenuSounds();
  AudioClip* touch = AudioClip::Load("sounds/touch");
  AudioClip* undo = AudioClip::Load("sounds/undo");
  ASSERT_NE(touch, nullptr);
  ASSERT_NE(undo, nullptr);
  MainMenuUILink* menu = Launch();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->audioFxTouchLevel, touch);
  EXPECT_EQ(menu->audioFxTouchLevelFail, undo);
  EXPECT_EQ(menu->music.Item().Get(), Resources::Load<vardeno::tools::ClipBank>("Audio/Banks/Music_Menu"));
  EXPECT_GE(menu->music.Index(), 0);
}

TEST_F(MenuTest, ADragScrollsTheWorldsGlidesAfterReleaseAndStopsAtTheLimits) {
  MainMenuUILink* menu = ToWorlds();
  Transform& cam = Camera::main()->transform();
  const float start = cam.position().x;
  // Dragging leftwards moves the view to the right, by scrollSpeedCoef per screen width.
  Play(ScriptedInput().Drag(0, {{900, 300}, {800, 300}, {700, 300}, {600, 300}}, 1));
  const float released = cam.position().x;
  const float lastStep = 100.0f / static_cast<float>(Camera::main()->pixelWidth()) * menu->scrollSpeedCoef;
  EXPECT_NEAR(released - start, 3 * lastStep, lastStep * 0.8f);
  // After the release the view keeps gliding, by steps that start near 0.7 of the last one and
  // shrink, and stops within timeFloatingAfterDrag.
  std::vector<float> steps;
  float x = released;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    steps.push_back(cam.position().x - x);
    x = cam.position().x;
  }
  ASSERT_GT(steps[0], 0);
  EXPECT_NEAR(steps[0], 0.7f * lastStep, 0.2f * lastStep);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-5f) << i;
  EXPECT_FLOAT_EQ(steps.back(), 0);
  EXPECT_FLOAT_EQ(steps[static_cast<size_t>(menu->timeFloatingAfterDrag * 60) + 2], 0);

  // Far to the right: never past the last world; far to the left: never before the first.
  for (int i = 0; i < 40; ++i) Play(ScriptedInput().Drag(0, {{1200, 300}, {80, 300}}, 1));
  Frames(60);
  EXPECT_NEAR(cam.position().x, menu->limitX(), 1e-3);
  EXPECT_NEAR(menu->limitX(), GlobalGameSettings::instance()->world(4)->position.x + menu->offsetWorldIslandZ, 1e-3);
  for (int i = 0; i < 40; ++i) Play(ScriptedInput().Drag(0, {{80, 300}, {1200, 300}}, 1));
  Frames(60);
  EXPECT_NEAR(cam.position().x, menu->offsetWorldIslandZ, 1e-3);
  EXPECT_EQ(menu->state(), State::World);
}

TEST_F(MenuTest, AWorldJustCompletedCheersTwoSecondsInAndOneDoneEarlierDancesAtOnce) {
  PlayerSave::SetNewWorldStatus(0, EStatus::Complet);
  PlayerSave::SetNewWorldStatus(1, EStatus::Complet);
  PlayerSave::SetWorldComplet(1);
  MainMenuUILink* menu = Launch();
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
  Frames(2);
  auto state = [&](int world) { return menu->worlds()[world]->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0); };
  EXPECT_TRUE(state(0).IsName("WorldIsland_Win_Idle"));
  EXPECT_FALSE(state(1).IsName("Win"));
  EXPECT_TRUE(state(2).IsName("Idle"));
  for (int w : {0, 1}) EXPECT_TRUE(menu->worlds()[w]->transform().Find("Body/Complete")->gameObject().activeSelf());
  EXPECT_FALSE(menu->worlds()[2]->transform().Find("Body/Complete")->gameObject().activeSelf());
  Frames(60 * 2);
  EXPECT_TRUE(state(1).IsName("Win"));
}

TEST_F(MenuTest, AFingerDragsTheWorldsAndAFingerTapOpensOne) {
  MainMenuUILink* menu = ToWorlds();
  Transform& cam = Camera::main()->transform();
  const float start = cam.position().x;
  Play(ScriptedInput().Drag(0, {{900, 300}, {800, 300}, {700, 300}}, 1, 0));
  Frames(60);
  EXPECT_GT(cam.position().x, start);
  Play(ScriptedInput().Drag(0, {{300, 300}, {600, 300}, {900, 300}, {1200, 300}}, 1, 0));
  Frames(60);
  EXPECT_NEAR(cam.position().x, menu->offsetWorldIslandZ, 1e-3);
  Play(ScriptedInput().Tap(0, OnScreen(menu->worlds()[0].Get()), 0));
  EXPECT_TRUE(RunUntil([&] { return menu->state() == State::Level && menu->UI_Back->activeSelf(); }));
  EXPECT_EQ(menu->currentWorldID(), 0);
}

TEST_F(MenuTest, AReleaseFarFromThePressIsADragNotATap) {
  MainMenuUILink* menu = ToWorlds();
  Vector2 at = OnScreen(menu->worlds()[0].Get());
  const float width = static_cast<float>(Camera::main()->pixelWidth());
  // 1 % of the screen width or more away from the press: not a tap.
  Play(ScriptedInput().PointerDown(0, Input::MOUSE_POINTER_ID, at).PointerUp(1, Input::MOUSE_POINTER_ID, at + Vector2(width * 0.011f, 0)));
  Frames(60);
  EXPECT_EQ(menu->state(), State::World);
  // Just under it: a tap.
  Play(ScriptedInput().PointerDown(0, Input::MOUSE_POINTER_ID, at).PointerUp(1, Input::MOUSE_POINTER_ID, at + Vector2(width * 0.009f, 0)));
  EXPECT_TRUE(RunUntil([&] { return menu->state() == State::Level; }, 5));
}

TEST_F(MenuTest, ATapOnAWorldShowsItsLevelsWithBadgesGiftsFriendsAndTheHero) {
  // World 0: levels 0 and 1 won, level 2 to play, the rest locked.
  PlayerSave::SetLevelStatus(0, 0, EStatus::Complet);
  PlayerSave::SetLevelStatus(0, 1, EStatus::Complet);
  PlayerSave::SetLevelStatus(0, 2, EStatus::Available);
  MainMenuUILink* menu = ToLevels(0);
  const auto* world = GlobalGameSettings::instance()->world(0);
  ASSERT_EQ(static_cast<int>(menu->levels().size()), world->levelCount());
  EXPECT_EQ(menu->currentWorldID(), 0);
  EXPECT_EQ(PuzzleSettings::currentWorld, 0);
  EXPECT_EQ(PuzzleSettings::currentLevel, -1);
  EXPECT_FALSE(menu->UI_NotOnLevel->activeSelf());
  auto under = [](const GameObject* child, const GameObject* island) {
    for (const GameObject* g = child; g; g = g->parent())
      if (g == island) return true;
    return false;
  };
  // Badges 1 and 2 on the won levels, the hero on level 2, badges on the locked ones.
  EXPECT_TRUE(under(menu->badges()[0].Get(), menu->levels()[0].Get()));
  EXPECT_TRUE(under(menu->badges()[1].Get(), menu->levels()[1].Get()));
  EXPECT_FALSE(menu->badges()[2]->activeSelf());
  EXPECT_TRUE(under(menu->heroMarker(), menu->levels()[2].Get()));
  EXPECT_TRUE(menu->heroMarker()->activeInHierarchy());
  EXPECT_TRUE(under(menu->badges()[3].Get(), menu->levels()[3].Get()));
  // The camera centres on the level to play.
  EXPECT_NEAR(Camera::main()->transform().position().x, menu->levels()[2]->transform().position().x, 1e-3);
  EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, menu->fieldOfViewLevel);
  // Level 6 gives a costume piece (a gift still shut) and has a friend to meet.
  auto* level6 = menu->levels()[6]->GetComponent<vardeno::brookmere::data::UI_IslandLevel>();
  EXPECT_EQ(level6->anchorGift->children().size(), 1u);
  EXPECT_EQ(level6->anchorCharacter->children().size(), 1u);
  auto* level0 = menu->levels()[0]->GetComponent<vardeno::brookmere::data::UI_IslandLevel>();
  EXPECT_TRUE(level0->anchorGift->children().empty());
  EXPECT_TRUE(level0->anchorCharacter->children().empty());
  // Locked islands are tinted, open ones keep their colours.
  EXPECT_EQ(FloorColour(menu->levels()[2].Get()), world->worldSettings->floorColorCheckerboard_1);
  EXPECT_FALSE(FloorColour(menu->levels()[3].Get()) == world->worldSettings->floorColorCheckerboard_1);
}

TEST_F(MenuTest, AWorldAlwaysGetsTheSameIslandsAndLevelZeroNeverTheFirstTemplate) {
  MainMenuUILink* menu = ToLevels(1);
  std::vector<std::string> first;
  for (auto& l : menu->levels()) first.push_back(l->name);
  EXPECT_NE(first[0], "Level_1");
  Key(EKeyCode::Escape);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World && menu->levels().empty(); }));
  ASSERT_TRUE(RunUntil([&] { return menu->worlds()[1]->activeSelf(); }));
  Frames(3);
  Tap(OnScreen(menu->worlds()[1].Get()));
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && !menu->levels().empty() && menu->levels().back(); }));
  std::vector<std::string> second;
  for (auto& l : menu->levels()) second.push_back(l->name);
  EXPECT_EQ(first, second);
}

TEST_F(MenuTest, ALockedLevelRefusesWithItsSoundAndChangesNothing) {
  MainMenuUILink* menu = ToLevels(0);
  ASSERT_EQ(PlayerSave::GetLevelStatus(0, 1), EStatus::Locked);
  // Bring level 1 into view with a drag, then tap it.
  Transform& cam = Camera::main()->transform();
  Play(ScriptedInput().Drag(0, {{1000, 300}, {700, 300}, {400, 300}, {100, 300}}, 1));
  Frames(60);
  ASSERT_GT(cam.position().x, menu->levels()[0]->transform().position().x);
  Tap(OnScreen(menu->levels()[1].Get()));
  bool failSound = false;
  for (auto* s : FindObjectsOfType<AudioSource>())
    failSound = failSound || (s->clip.Get() == menu->audioFxTouchLevelFail.Get() && s->isPlaying());
  EXPECT_TRUE(failSound);
  Frames(30);
  EXPECT_EQ(menu->state(), State::Level);
  EXPECT_EQ(ActiveScene(), brookmere::app::MENU_SCENE);
  EXPECT_EQ(PuzzleSettings::currentLevel, -1);
}

TEST_F(MenuTest, AnOpenLevelLoadsTheIntroductionTheFirstTimeAndThePuzzleAfterwards) {
  MainMenuUILink* menu = ToLevels(0);
  // The menu's own music plays under the "Menu" snapshot, and goes quiet when a level starts.
  ASSERT_NE(menu->musicSource(), nullptr);
  EXPECT_EQ(menu->musicSource()->clip.Get(), AudioClip::Load("sounds/music_menu"));
  EXPECT_TRUE(menu->musicSource()->loop);
  ASSERT_NE(menu->musicSource()->outputAudioMixerGroup.Get(), nullptr);
  AudioMixer* mixer = menu->musicSource()->outputAudioMixerGroup->audioMixer();
  ASSERT_NE(mixer, nullptr);
  ASSERT_NE(mixer->currentSnapshot(), nullptr);
  EXPECT_EQ(mixer->currentSnapshot()->name, "Menu");
  Tap(OnScreen(menu->levels()[0].Get()));
  EXPECT_EQ(mixer->currentSnapshot()->name, "Mute");
  EXPECT_EQ(menu->state(), State::Loading);
  EXPECT_FALSE(PuzzleSettings::isFromSingleLevel);
  EXPECT_EQ(PuzzleSettings::currentWorld, 0);
  EXPECT_EQ(PuzzleSettings::currentLevel, 0);
  EXPECT_TRUE(GlobalGameSettings::instance()->wasIntroductionDisplayed);
  // Tapped while the level view's own quick curtain still plays: the scene change keeps its
  // curtain up all the way.
  bool curtainAlwaysUp = true;
  ASSERT_TRUE(RunUntil([&] {
    auto* t = vardeno::tools::Transition::Instance();
    curtainAlwaysUp = curtainAlwaysUp && (!t->loading() || t->gameObject().activeInHierarchy());
    return ActiveScene() == brookmere::app::INTRO_SCENE;
  }));
  EXPECT_TRUE(curtainAlwaysUp);

  // Back to the menu (as after a game): the worlds open at once, on the last world played.
  ASSERT_TRUE(RunUntil([] { return !vardeno::tools::Transition::Instance()->loading(); }));
  ASSERT_TRUE(SceneManager::LoadSceneAsync(brookmere::app::MENU_SCENE));
  Frames(2);
  menu = FindObjectOfType<MainMenuUILink>();
  ASSERT_TRUE(RunUntil([&] { return menu->worlds().size() == 5 && menu->worldsShown(); }));
  EXPECT_EQ(menu->state(), State::World);
  EXPECT_FALSE(menu->homeCanvas->activeSelf());
  // The first visit's music stopped with its menu: one copy plays, the new menu's.
  int menuMusicPlaying = 0;
  for (AudioSource* s : FindObjectsOfType<AudioSource>(true))
    if (s->isPlaying() && s->clip.Get() == AudioClip::Load("sounds/music_menu")) ++menuMusicPlaying;
  EXPECT_EQ(menuMusicPlaying, 1);
  EXPECT_TRUE(menu->musicSource() && menu->musicSource()->isPlaying());
  Tap(OnScreen(menu->worlds()[0].Get()));
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && !menu->levels().empty() && menu->levels().back(); }));
  Tap(OnScreen(menu->levels()[0].Get()));
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == MainMenuUILink::GAME_SCENE; }));
}

TEST_F(MenuTest, BackFromTheLevelsRestoresTheWorldView) {
  MainMenuUILink* menu = ToWorlds();
  const Vector3 before = Camera::main()->transform().position();
  Tap(OnScreen(menu->worlds()[0].Get()));
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && menu->UI_Back->activeSelf(); }));
  // The on-screen back button.
  Tap(Centre(menu->UI_Back->children().front().get()));
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World && menu->levels().empty(); }));
  EXPECT_FALSE(menu->UI_Back->activeSelf());
  EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, menu->fieldOfViewWorld);
  // Where it was, give or take the tap's own tiny glide.
  EXPECT_NEAR(glm::length(Camera::main()->transform().position() - before), 0, 0.05);
  EXPECT_FALSE(menu->heroMarker()->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return menu->worlds()[0]->activeSelf() && menu->UI_NotOnLevel->activeSelf(); }));
}

TEST_F(MenuTest, KeysAloneGoFromTheTitleToALevelAndBack) {
  MainMenuUILink* menu = Launch();
  auto* focus = menu->GetComponent<vardeno::tools::FocusNavigation>();
  ASSERT_TRUE(RunUntil([&] { return menu->worlds().size() == 5 && menu->worldsShown(); }));
  EXPECT_EQ(focus->focused(), menu->homeStartButton.Get());
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
  // The world to play next has the focus; the arrows move it and the view follows.
  EXPECT_EQ(focus->focused(), menu->worlds()[0].Get());
  // Keys are in use: the ring shows.
  EXPECT_TRUE(focus->ringVisible());
  Key(EKeyCode::RightArrow);
  EXPECT_EQ(focus->focused(), menu->worlds()[1].Get());
  Key(EKeyCode::RightArrow);
  EXPECT_EQ(focus->focused(), menu->worlds()[2].Get());
  EXPECT_NEAR(Camera::main()->transform().position().x, menu->worlds()[2]->transform().position().x, 1e-3);
  Key(EKeyCode::LeftArrow);
  EXPECT_EQ(focus->focused(), menu->worlds()[1].Get()) << focus->focused()->name;
  Key(EKeyCode::LeftArrow);
  EXPECT_EQ(focus->focused(), menu->worlds()[0].Get()) << focus->focused()->name;
  Key(EKeyCode::Space);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && !menu->levels().empty() && menu->levels().back() && focus->focused(); }));
  EXPECT_EQ(focus->focused(), menu->levels()[0].Get());
  // A locked level refuses; Escape goes back to the worlds; the open level starts the intro.
  Key(EKeyCode::RightArrow);
  EXPECT_EQ(focus->focused(), menu->levels()[1].Get());
  Key(EKeyCode::Return);
  EXPECT_EQ(menu->state(), State::Level);
  Key(EKeyCode::Escape);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World && focus->focused(); }));
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && !menu->levels().empty() && menu->levels().back() && focus->focused(); }));
  Key(EKeyCode::Return);
  EXPECT_EQ(menu->state(), State::Loading);
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == brookmere::app::INTRO_SCENE; }));
  // Enter skips the intro and the puzzle opens.
  Frames(10);
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == MainMenuUILink::GAME_SCENE; }));
}

TEST_F(MenuTest, ByKeysFromLaunchToAWonIslandAndBackToTheMenuWhichReadsTheSave) {
  MainMenuUILink* menu = ToTheFirstIslandByKeys();
  ASSERT_EQ(ActiveScene(), MainMenuUILink::GAME_SCENE);
  auto* puzzle = FindObjectOfType<vardeno::brookmere::PuzzleManager>();
  ASSERT_NE(puzzle, nullptr);
  bool won = false;
  puzzle->onEventJudged = [&](const auto&, vardeno::brookmere::EGameStatut s) {
    won = won || s == vardeno::brookmere::EGameStatut::Win;
  };
  ScriptedInput walk;
  for (int i = 0; i < 5; ++i) walk.KeyPress(20 * i, EKeyCode::RightArrow);
  walk.KeyPress(120, EKeyCode::Space);
  walk.Play();
  ASSERT_TRUE(RunUntil([&] { return won; }, 60 * 20));
  // What the puzzle's win records (the puzzle scene's own flow writes it), written whole.
  PlayerSave::SetLevelStatus(PuzzleSettings::currentWorld, PuzzleSettings::currentLevel, EStatus::Complet);
  PlayerSave::SetLevelStatus(PuzzleSettings::currentWorld, PuzzleSettings::currentLevel + 1, EStatus::Available);
  PlayerSave::SetWorldPlayed(PuzzleSettings::currentWorld);
  ASSERT_TRUE(PlayerSave::Save());
  // The menu reads it back from the file.
  PlayerSave::Forget();
  ASSERT_TRUE(RunUntil([] { return !vardeno::tools::Transition::Instance()->loading(); }));
  vardeno::tools::Transition::Instance()->LoadSceneByName_Transition(brookmere::app::MENU_SCENE);
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == brookmere::app::MENU_SCENE; }));
  menu = FindObjectOfType<MainMenuUILink>();
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown() && menu->state() == State::World; }));
  auto* focus = menu->GetComponent<vardeno::tools::FocusNavigation>();
  EXPECT_EQ(focus->focused(), menu->worlds()[0].Get());
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && menu->UI_Back->activeSelf(); }));
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet);
  using vardeno::brookmere::data::UI_IslandLevel;
  // Level 0 wears its badge, the hero stands on level 1, which has the focus.
  EXPECT_TRUE(menu->badges()[0]->activeInHierarchy());
  EXPECT_EQ(menu->badges()[0]->GetComponentInParent<UI_IslandLevel>(), menu->levels()[0]->GetComponent<UI_IslandLevel>());
  EXPECT_EQ(menu->heroMarker()->GetComponentInParent<UI_IslandLevel>(), menu->levels()[1]->GetComponent<UI_IslandLevel>());
  EXPECT_EQ(focus->focused(), menu->levels()[1].Get());
}

TEST_F(MenuTest, TheLauncherHomeActionLeavesFromTheTitleAndGoesBackToItFromTheWorlds) {
  MainMenuUILink* menu = ToWorlds();
  auto* launcher = menu->GetComponent<vardeno::brookmere::data::LauncherHome>();
  ASSERT_NE(launcher, nullptr);
  launcher->GoLauncherHome();
  EXPECT_EQ(menu->state(), State::Home);
  EXPECT_FALSE(MainMenuUILink::_wasLoaded);
  Frames(2);
  // From the title: the launcher's scene, which in this game is the menu again, on its title.
  launcher = FindObjectOfType<vardeno::brookmere::data::LauncherHome>();
  launcher->GoLauncherHome();
  ASSERT_TRUE(RunUntil([] {
    auto* m = FindObjectOfType<MainMenuUILink>();
    return m && m->worldsShown();
  }));
  EXPECT_EQ(ActiveScene(), brookmere::app::MENU_SCENE);
  EXPECT_EQ(FindObjectOfType<MainMenuUILink>()->state(), State::Home);
}

TEST_F(MenuTest, TheWorldViewsHomeButtonRunsTheLauncherHomeActionByTapOrByKeys) {
  MainMenuUILink* menu = ToWorlds();
  Transform* button = menu->UI_NotOnLevel->transform().Find("Home");
  ASSERT_NE(button, nullptr);
  GameObject* home = &button->gameObject();
  ASSERT_TRUE(home->activeInHierarchy());
  Tap(Centre(home));
  EXPECT_EQ(menu->state(), State::Home);
  EXPECT_TRUE(menu->homeCanvas->activeSelf());
  EXPECT_FALSE(MainMenuUILink::_wasLoaded) << "the launcher-home action, not only the way back to the title";
  // By keys: left of the first world, the button in the top-left corner.
  MainMenuUILink::_wasLoaded = true;
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
  auto* focus = menu->GetComponent<vardeno::tools::FocusNavigation>();
  ASSERT_EQ(focus->focused(), menu->worlds()[0].Get());
  Key(EKeyCode::LeftArrow);
  ASSERT_EQ(focus->focused(), home);
  Key(EKeyCode::Return);
  EXPECT_EQ(menu->state(), State::Home);
  EXPECT_FALSE(MainMenuUILink::_wasLoaded);
}

TEST_F(MenuTest, AHomeButtonLoadsItsSceneOnceFromItsButtonOrTheBackKey) {
  // On a screen of its own (the menu's title would take the back key to quit).
  if (!SceneManager::IsRegistered("Menu test: empty")) SceneManager::Register("Menu test: empty", [](Scene&) {});
  ASSERT_TRUE(SceneManager::LoadSceneAsync("Menu test: empty"));
  Frames(1);
  auto* home = GameObject::Create("Home button")->AddComponent<vardeno::brookmere::data::ButtonHome>();
  home->scene = brookmere::app::END_SCENE;
  Key(EKeyCode::Backspace);
  EXPECT_TRUE(home->isLock);
  EXPECT_TRUE(vardeno::tools::Transition::Instance()->loading());
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == brookmere::app::END_SCENE; })) << ActiveScene();
  ASSERT_TRUE(RunUntil([] { return !vardeno::tools::Transition::Instance()->loading(); }));
  // A locked one does nothing.
  home = GameObject::Create("Home button")->AddComponent<vardeno::brookmere::data::ButtonHome>();
  home->scene = brookmere::app::MENU_SCENE;
  home->isLock = true;
  home->LaunchScene();
  Frames(5);
  EXPECT_FALSE(vardeno::tools::Transition::Instance()->loading());
}

TEST_F(MenuTest, TheGrownUpsButtonOpensTheGrownUpsEntry) {
  MainMenuUILink* menu = Launch();
  Frames(5);
  GameObject* button = nullptr;
  for (auto& c : menu->homeCanvas->children())
    if (c->name == "Grown-ups") button = c.get();
  ASSERT_NE(button, nullptr);
  GameObject* panel = nullptr;
  for (auto& c : menu->homeCanvas->children())
    if (c->name == "Grown-ups panel") panel = c.get();
  ASSERT_NE(panel, nullptr);
  // Nothing installed: the empty panel.
  Tap(Centre(button));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(menu->state(), State::Home);
  Tap(Centre(panel->children().front()->children().front().get()));
  EXPECT_FALSE(panel->activeSelf());
  // By keys: the cog is reached from the start button, Escape closes the panel and does not
  // leave the game.
  auto* focus = menu->GetComponent<vardeno::tools::FocusNavigation>();
  Key(EKeyCode::UpArrow);
  Key(EKeyCode::RightArrow);
  ASSERT_EQ(focus->focused(), button);
  Key(EKeyCode::Return);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(focus->focused()->name, "Close");
  Key(EKeyCode::Escape);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(Engine::Instance().quitRequested());
  EXPECT_EQ(focus->focused(), menu->homeStartButton.Get());
  // The grown-ups' area hooks in.
  int opened = 0;
  vardeno::brookmere::data::GrownUpsEntry::SetHandler([&] { ++opened; });
  Tap(Centre(button));
  vardeno::brookmere::data::GrownUpsEntry::SetHandler(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(MenuTest, AChildTapsTheirPictureAndTheMenuOpensAgainWithTheirSave) {
  using vardeno::brookmere::data::Profiles;
  // The first child has won the first level; the third has not played yet.
  PlayerSave::SetLevelStatus(0, 0, EStatus::Complet);
  MainMenuUILink* menu = Launch();
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
  auto ringedPicture = [&]() -> std::string {
    for (int n = 1; n <= Profiles::PROFILE_COUNT; ++n)
      if (GameObject* p = ProfilePicture(menu, n))
        for (auto& c : p->children())
          if (c->name == "Chosen" && c->activeSelf()) return p->name;
    return "";
  };
  // The old menu goes with its scene; the new one has shown its islands.
  auto OpenedAgain = [&](MainMenuUILink* old) {
    Ref<MainMenuUILink> was(old);
    return RunUntil([&] {
      MainMenuUILink* m = FindObjectOfType<MainMenuUILink>();
      return !was.Get() && m && m->worldsShown();
    }, 1200);
  };
  for (int n = 1; n <= Profiles::PROFILE_COUNT; ++n) ASSERT_NE(ProfilePicture(menu, n), nullptr) << n;
  EXPECT_EQ(ringedPicture(), "Profile 1");
  Frames(30);
  MaybeScreenshot("profiles");

  Tap(Centre(ProfilePicture(menu, 3)));
  EXPECT_EQ(Profiles::Selected(), 2);
  ASSERT_TRUE(OpenedAgain(menu));
  menu = FindObjectOfType<MainMenuUILink>();
  EXPECT_EQ(menu->state(), State::Home) << "the menu opens again on its home view";
  EXPECT_EQ(ringedPicture(), "Profile 3");
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Available) << "the third child's own save";
  // The choice is kept for the next run.
  Preferences::Reload();
  EXPECT_EQ(Profiles::Selected(), 2);

  // A tap while the curtain still opens changes nothing; once it is open, back to the first
  // child, whose progress is where it was.
  ASSERT_TRUE(vardeno::tools::Transition::Instance()->loading());
  Tap(Centre(ProfilePicture(menu, 1)));
  EXPECT_EQ(Profiles::Selected(), 2);
  ASSERT_TRUE(RunUntil([] { return !vardeno::tools::Transition::Instance()->loading(); }, 1200));
  MaybeScreenshot("profiles-third");
  Tap(Centre(ProfilePicture(menu, 1)));
  ASSERT_TRUE(OpenedAgain(menu));
  menu = FindObjectOfType<MainMenuUILink>();
  EXPECT_EQ(ringedPicture(), "Profile 1");
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet);
}

float PropTilt(const GameObject* g) {
  float z = g->transform().eulerAngles().z;
  return z > 180 ? z - 360 : z;
}

// The props on the world islands, touched by a finger: each touch wobbles the prop once, to
// alternate sides, puffs and plays the touch sound, and leaves the world view as it was.
TEST_F(MenuTest, ATouchedPropOnAWorldIslandWobblesPuffsAndSoundsOncePerTouch) {
  MainMenuUILink* menu = Launch();
  auto* props = FindObjectOfType<brookmere::app::MenuTouchables>();
  ASSERT_NE(props, nullptr);
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
  Frames(30);
  EXPECT_EQ(props->dressed().size(), menu->worlds().size());

  // A prop of the first world that nothing hides from the camera.
  GameObject* island = menu->worlds()[0].Get();
  GameObject* prop = nullptr;
  Vector3 screen;
  for (auto* wobble : island->GetComponentsInChildren<ExtTouchCovfefe>()) {
    GameObject* g = &wobble->gameObject();
    screen = Camera::main()->WorldToScreenPoint(g->GetComponent<BoxCollider>()->bounds().center);
    RaycastHit hit;
    if (Physics::Raycast(Camera::main()->ScreenPointToRay(screen), hit) && hit.gameObject() == g) {
      prop = g;
      break;
    }
  }
  ASSERT_NE(prop, nullptr) << "no prop of the first world can be touched";
  auto* wobble = prop->GetComponent<ExtTouchCovfefe>();
  const float rest = PropTilt(prop);
  const Vector3 lean = prop->transform().Find("Picture")->eulerAngles();
  MaybeScreenshot("menu-prop-0-before");

  ScriptedInput hold;  // one finger held on the prop for half a second
  hold.Press(0, {screen.x, screen.y}, 30, 0);
  hold.Play();
  Frames(3);
  EXPECT_TRUE(wobble->IsPlaying(TouchCovfefe::EMovement::rotation));
  const float first = PropTilt(prop);
  EXPECT_GT(std::fabs(first - rest), 1.0f);
  ParticleSystem* puff = ExtTouchCovfefe::cachedFx().begin()->second.Get();
  ASSERT_NE(puff, nullptr);
  const int puffed = puff->particleCount();
  EXPECT_EQ(puffed, 9);
  bool sounded = false;
  for (auto* s : FindObjectsOfType<AudioSource>())
    sounded = sounded || (s->isPlaying() && s->clip && s->clip->name == "touch");
  EXPECT_TRUE(sounded);
  MaybeScreenshot("menu-prop-1-touched");
  Frames(6);
  MaybeScreenshot("menu-prop-2-wobbling");

  Frames(20);  // still held: no second reaction
  EXPECT_LE(puff->particleCount(), puffed);
  Frames(60);
  EXPECT_FALSE(wobble->IsPlaying(TouchCovfefe::EMovement::rotation));
  EXPECT_NEAR(PropTilt(prop), rest, 1e-3f);
  // The picture keeps its slant towards the camera, and the world stays shut.
  const Vector3 leanAfter = prop->transform().Find("Picture")->eulerAngles();
  EXPECT_NEAR(leanAfter.x, lean.x, 1e-3f);
  EXPECT_EQ(menu->state(), State::World);
  MaybeScreenshot("menu-prop-3-rest");

  ScriptedInput tap;  // a new touch reacts again, to the other side
  tap.Tap(0, {screen.x, screen.y}, 0);
  tap.Play();
  Frames(3);
  EXPECT_TRUE(wobble->IsPlaying(TouchCovfefe::EMovement::rotation));
  EXPECT_LT((PropTilt(prop) - rest) * (first - rest), 0) << "the second touch tilts to the other side";
  Frames(30);
  EXPECT_EQ(menu->state(), State::World);
}

TEST_F(MenuTest, TheHomeViewFollowsProfilesAGrownUpDeleted) {
  using vardeno::brookmere::data::Profiles;
  MainMenuUILink* menu = Launch();
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
  ASSERT_NE(ProfilePicture(menu, 3), nullptr);
  const Vector2 secondPlace = Centre(ProfilePicture(menu, 2));
  // The grown-ups' page deletes the second child (its taps and gate are tested with the page).
  ASSERT_TRUE(Profiles::Delete(1));
  Frames(2);
  EXPECT_FALSE(ProfilePicture(menu, 2)->activeSelf());
  EXPECT_TRUE(ProfilePicture(menu, 3)->activeSelf());
  EXPECT_LT(glm::length(Centre(ProfilePicture(menu, 3)) - secondPlace), 1.0f) << "the others close up";

  // The chosen child goes: the menu opens again with the first child left, and its save.
  Ref<MainMenuUILink> was(menu);
  ASSERT_TRUE(Profiles::Delete(0));
  ASSERT_TRUE(RunUntil([&] {
    MainMenuUILink* m = FindObjectOfType<MainMenuUILink>();
    return !was.Get() && m && m->worldsShown();
  }, 1200));
  menu = FindObjectOfType<MainMenuUILink>();
  EXPECT_EQ(Profiles::Selected(), 2);
  EXPECT_EQ(std::filesystem::path(PlayerSave::path()), Profiles::SaveFileOf(2));
  EXPECT_FALSE(ProfilePicture(menu, 1)->activeSelf());
  EXPECT_TRUE(ProfilePicture(menu, 3)->activeSelf());
}

TEST_F(MenuTest, PicturesOfTheViews) {
  if (!std::getenv(SHOTS)) GTEST_SKIP() << "set " << SHOTS << " to a folder to take them";
  PlayerSave::SetLevelStatus(0, 0, EStatus::Complet);
  PlayerSave::SetLevelStatus(0, 1, EStatus::Available);
  MainMenuUILink* menu = Launch();
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
  Frames(30);
  MaybeScreenshot("home");
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
  Key(EKeyCode::RightArrow);
  Key(EKeyCode::LeftArrow);
  Frames(30);
  MaybeScreenshot("worlds");
  Key(EKeyCode::Return);
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && !menu->UI_Back->activeSelf() == false; }));
  Frames(90);
  MaybeScreenshot("levels-world0");
}

TEST_F(MenuTest, DeletingTheProgressFromTheGrownUpsScreenRebuildsTheIslandsAsAtLaunch) {
  vardeno::brookmere::StartGrownUps();
  // Level 0 of World 1 won by keys, through the puzzle's own win.
  MainMenuUILink* menu = ToTheFirstIslandByKeys();
  ASSERT_EQ(ActiveScene(), MainMenuUILink::GAME_SCENE);
  ScriptedInput walk;
  for (int i = 0; i < 5; ++i) walk.KeyPress(20 * i, EKeyCode::RightArrow);
  walk.KeyPress(120, EKeyCode::Space);
  walk.Play();
  ASSERT_TRUE(RunUntil([] { return PlayerSave::GetLevelStatus(0, 0) == EStatus::Complet; }, 60 * 20));
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == MainMenuUILink::GAME_SCENE && !vardeno::tools::Transition::Instance()->loading(); }, 60 * 20));
  vardeno::tools::Transition::Instance()->LoadSceneByName_Transition(brookmere::app::MENU_SCENE);
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == brookmere::app::MENU_SCENE; }));
  menu = FindObjectOfType<MainMenuUILink>();
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown() && menu->state() == State::World; }));
  ASSERT_TRUE(RunUntil([] { return !vardeno::tools::Transition::Instance()->loading(); }));
  std::vector<Ref<GameObject>> before = menu->worlds();

  // Home, the grown-ups' cog, the gate passed, delete progress and its confirmation.
  Key(EKeyCode::Escape);
  ASSERT_EQ(menu->state(), State::Home);
  GameObject* cog = nullptr;
  for (auto& c : menu->homeCanvas->children())
    if (c->name == "Grown-ups") cog = c.get();
  ASSERT_NE(cog, nullptr);
  Tap(Centre(cog));
  auto* gate = vardeno::tools::ParentalCheckManager::Instance();
  ASSERT_TRUE(gate->Busy());
  for (char c : std::to_string(engine::Device::Today().year - 41))
    Tap(Centre(&gate->rootButtons->transform().Find(std::string(1, c))->gameObject()));
  auto* screen = vardeno::brookmere::GrownUpsScreen::Instance();
  ASSERT_TRUE(RunUntil([&] { return screen->IsShown() && !gate->Busy(); }));
  Frames(30);
  Tap(Centre(&screen->deleteButton->gameObject()));
  Tap(Centre(&screen->confirmDelete->gameObject()));
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Available);
  Key(EKeyCode::Escape);
  ASSERT_TRUE(RunUntil([&] { return !screen->IsShown(); }));
  ASSERT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
  // New islands in the old ones' places, the world view's buttons waiting under the title.
  ASSERT_EQ(menu->worlds().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_FALSE(before[i]) << "world " << i << "'s old island is gone";
    ASSERT_TRUE(menu->worlds()[i]);
  }
  EXPECT_FALSE(menu->UI_NotOnLevel->activeSelf());

  // The worlds and World 1's levels as on a first launch: level 0 to play, level 1 locked.
  Tap(Centre(menu->homeStartButton.Get()));
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::World; }));
  EXPECT_TRUE(menu->UI_NotOnLevel->activeSelf());
  Tap(OnScreen(menu->worlds()[0].Get()));
  ASSERT_TRUE(RunUntil([&] { return menu->state() == State::Level && menu->UI_Back->activeSelf(); }));
  using vardeno::brookmere::data::UI_IslandLevel;
  EXPECT_EQ(menu->heroMarker()->GetComponentInParent<UI_IslandLevel>(), menu->levels()[0]->GetComponent<UI_IslandLevel>());
  EXPECT_FALSE(menu->badges()[0]->activeInHierarchy());
  EXPECT_EQ(menu->badges()[1]->GetComponentInParent<UI_IslandLevel>(), menu->levels()[1]->GetComponent<UI_IslandLevel>());
  const auto* world = GlobalGameSettings::instance()->world(0);
  EXPECT_EQ(FloorColour(menu->levels()[0].Get()), world->worldSettings->floorColorCheckerboard_1);
  EXPECT_FALSE(FloorColour(menu->levels()[1].Get()) == world->worldSettings->floorColorCheckerboard_1);
  // The next level launched plays the introduction first again.
  Tap(OnScreen(menu->levels()[0].Get()));
  EXPECT_TRUE(RunUntil([] { return ActiveScene() == brookmere::app::INTRO_SCENE; }));
}

TEST_F(MenuTest, WithReducedMotionTheFlightIsACutAndTheLevelsCurtainIsQuicker) {
  // Frames from a tap on the start button to the worlds, and from a tap on World 1 to its levels.
  auto timings = [&](bool reduced) {
    vardeno::tools::ReducedMotion::Set(reduced);
    MainMenuUILink::_wasLoaded = false;
    MainMenuUILink* menu = Launch();
    EXPECT_TRUE(RunUntil([&] { return menu->worldsShown(); }));
    int toWorlds = 0, toLevels = 0;
    ScriptedInput().Tap(0, Centre(menu->homeStartButton.Get())).Play();
    for (; menu->state() != State::World && toWorlds < 300; ++toWorlds) Frames(1);
    EXPECT_NEAR(Camera::main()->transform().position().y, menu->cameraPositionMenu.y, 1e-3);
    ScriptedInput().Tap(0, OnScreen(menu->worlds()[0].Get())).Play();
    for (; !menu->UI_Back->activeSelf() && toLevels < 300; ++toLevels) Frames(1);
    return std::pair(toWorlds, toLevels);
  };
  auto [flight, curtain] = timings(false);
  auto [cut, quickCurtain] = timings(true);
  vardeno::tools::ReducedMotion::Set(false);
  EXPECT_GE(flight, 90) << "the camera flies down for 1.6 s";
  EXPECT_LE(cut, 3) << "the camera cuts to the worlds";
  // The quick curtain's 0.6 s shut, shortened; building the islands takes the same frames.
  EXPECT_NEAR(curtain - quickCurtain, 36 * (1 - vardeno::tools::ReducedMotion::DURATION_SCALE), 3);
}

}  // namespace
