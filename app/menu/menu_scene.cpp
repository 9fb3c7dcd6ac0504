/*
 * Builds the menu scene in code and registers it with two relay scenes that only load another one.
 * BuildMenu makes the camera first, then the menu object, then the home, world and level canvases,
 * and joins them through the fields of MainMenuUILink. Taps come back through click handlers that
 * hold a Ref and look up its target at the moment of the tap. The picture list and the sound
 * loader name assets the building uses, so a change on one side has to be matched on the other.
 */
#include "app/menu/menu_scene.h"

#include <string>

#include "app/house_ads.h"
#include "app/menu/menu_props.h"
#include "app/menu/menu_templates.h"
#include "app/house_ads_gate.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/progress/grown_ups_entry.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/progress/menu_buttons.h"
#include "game/progress/profile_pictures.h"
#include "game/progress/profiles.h"
#include "game/puzzle/island_touchables.h"
#include "game/tiles/templates/art_sprites.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/input/focus_navigation.h"
#include "toolkit/scenes/scene_components.h"
#include "toolkit/scenes/transition.h"

namespace brookmere::app {

namespace {

using namespace engine;
using vardeno::brookmere::data::GrownUpsEntry;
using vardeno::brookmere::data::LauncherHome;
using vardeno::brookmere::data::MainMenuUILink;
using vardeno::brookmere::data::MenuCameraFlight;
using vardeno::brookmere::data::ProfilePictures;
using vardeno::brookmere::data::Profiles;

const Color SEA{0.36f, 0.74f, 0.89f, 1};
// Shared by all three canvases; the world and level ones start inactive, so only the home view is
// up when building ends.
constexpr int CANVAS_ORDER = 10;
// The sounds the menu holds from its start.
constexpr const char* TOUCH_SOUND = "sounds/touch";
constexpr const char* TOUCH_FAIL_SOUND = "sounds/undo";
constexpr const char* MUSIC_BANK = "Audio/Banks/Music_Menu";

GameObject* MakeCanvas(const std::string& name, int order) {
  GameObject* g = GameObject::Create(name);
  g->AddComponent<RectTransform>();
  g->AddComponent<Canvas>()->sortingOrder = order;
  auto* scaler = g->AddComponent<CanvasScaler>();
  // Positions and sizes on the canvases are written in units of a 1280 by 720 screen; the 0.5
  // weighs width and height equally when the real screen has another shape.
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  return g;
}

// The anchor doubles as the pivot, so position is the offset between matching points of parent and
// child. With anchor {0, 1} and position {20, -20}, the child's top-left corner lies 20 units
// right of and 20 below the parent's top-left corner.
RectTransform* MakeRect(const std::string& name, Transform* parent, const Vector2& anchor, const Vector2& position,
                        const Vector2& size) {
  GameObject* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->pivot = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

Image* MakeImage(const std::string& name, Transform* parent, const char* art, const Vector2& anchor,
                 const Vector2& position, const Vector2& size) {
  RectTransform* rt = MakeRect(name, parent, anchor, position, size);
  auto* image = rt->gameObject().AddComponent<Image>();
  image->sprite = vardeno::brookmere::art::GetSprite(art);
  image->preserveAspect = true;
  return image;
}

// The picture is both what is drawn and the button's target graphic. The handler is stored in the
// button, so it should capture a Ref rather than a raw pointer to anything that may be destroyed
// first.
Button* MakeButton(const std::string& name, Transform* parent, const char* art, const Vector2& anchor,
                   const Vector2& position, const Vector2& size, std::function<void()> onClick) {
  Image* image = MakeImage(name, parent, art, anchor, position, size);
  auto* button = image->gameObject().AddComponent<Button>();
  button->targetGraphic = image;
  button->onClick.Add(std::move(onClick));
  return button;
}

// The grown-ups' panel shown until the grown-ups' area is installed: a calm, empty card with a
// way back.
GameObject* MakeGrownUpsPanel(Transform* parent, Ref<MainMenuUILink> link) {
  // The zero size is only a placeholder: StretchToParent makes the panel fill its parent, and the
  // veil image on the same object dims the whole view behind the card.
  RectTransform* panel = MakeRect("Grown-ups panel", parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->StretchToParent();
  auto* veil = panel->gameObject().AddComponent<Image>();
  veil->color = Color(0.12f, 0.16f, 0.24f, 0.72f);
  RectTransform* card = MakeRect("Card", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {640, 400});
  card->pivot = {0.5f, 0.5f};
  card->gameObject().AddComponent<Image>()->color = Color(0.97f, 0.95f, 0.9f, 1);
  MakeButton("Close", &card->transform(), "Art/Menu/Back", {0, 1}, {20, -20}, {96, 96}, [link] {
    if (MainMenuUILink* m = link.Get()) m->HideHomePanel();
  });
  // Built hidden; the cog's callback asks the menu to show it, and the Close button asks the menu
  // to hide it.
  panel->gameObject().SetActive(false);
  return &panel->gameObject();
}

void BuildMenu(Scene&) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->backgroundColor = SEA;
  camera->clearFlags = ECameraClearFlags::SolidColor;
  auto* flight = cameraObject->AddComponent<MenuCameraFlight>();

  GameObject* menuObject = GameObject::Create("Menu");
  menuObject->AddComponent<vardeno::tools::FocusNavigation>();
  auto* menu = menuObject->AddComponent<MainMenuUILink>();
  camera->fieldOfView = menu->fieldOfViewWorld;
  // The resting pose is copied from the menu's own fields, which is why the menu is made before
  // the flight is filled in. PlayIdle comes last, once the pose and the menu link are set.
  flight->worldPosition = menu->cameraPositionMenu;
  flight->worldOrientation = menu->cameraOrientationMenu;
  flight->menu = menu;
  flight->PlayIdle();
  // Wide enough for the level to play and its neighbours on each side.
  menu->fieldOfViewLevel = 9;
  // A soft grey-blue says "not yet" without turning the islands into black holes.
  menu->colorLock = Color(0.55f, 0.6f, 0.7f, 1);
  menu->audioFxTouchLevel = AudioClip::Load(TOUCH_SOUND);
  menu->audioFxTouchLevelFail = AudioClip::Load(TOUCH_FAIL_SOUND);
  menu->music = vardeno::tools::DataEnum_ClipBank(Resources::Load<vardeno::tools::ClipBank>(MUSIC_BANK), "music_menu");
  // Badges are added in rising order from 1, so badge n sits n - 1 places after the first. The
  // names must match those RegisterMenuTemplates registers.
  for (int n = 1; n <= MENU_BADGE_COUNT; ++n) menu->numbers.emplace_back(Resources::LoadTemplate("Menu/Numbers/" + std::to_string(n)));
  menu->zunkaPrefab = Resources::LoadTemplate("Menu/HeroMarker");
  // The islands' props wobble under a finger.
  auto* props = menuObject->AddComponent<MenuTouchables>();
  // Both links are needed: MenuTouchables::Update returns at once while either is unset.
  props->menu = menu;
  props->touchables = menuObject->AddComponent<vardeno::brookmere::IslandTouchables>();
  auto* launcher = menuObject->AddComponent<LauncherHome>();
  launcher->uiLink = menu;
  // The handlers below copy this Ref and test it on each tap, so a tap that arrives after the menu
  // is gone does nothing.
  Ref<MainMenuUILink> link(menu);

  // The home view: the title, the big start button and the grown-ups' cog in a corner.
  GameObject* home = MakeCanvas("Home", CANVAS_ORDER);
  Transform* homeRoot = &home->transform();
  MakeImage("Title", homeRoot, "Art/Menu/Title", {0.5f, 1}, {0, -24}, {760, 220})->raycastTarget = false;
  Button* play = MakeButton("Start", homeRoot, "Art/Menu/Play", {0.5f, 0}, {0, 40}, {200, 200}, [link] {
    if (MainMenuUILink* m = link.Get()) m->StartWorlds();
  });
  // One picture per child at the bottom left; the chosen one is ringed.
  auto* profiles = home->AddComponent<ProfilePictures>();
  profiles->menuScene = MENU_SCENE;
  Ref<ProfilePictures> profilesRef(profiles);
  for (int32_t i = 0; i < Profiles::PROFILE_COUNT; ++i) {
    // Two by two in the corner, clear of the start button on narrow screens too.
    const Vector2 at{72 + 124.0f * static_cast<float>(i % 2), 196 - 124.0f * static_cast<float>(i / 2)};
    // The same index picks the art, goes to Pick and gives the place in profiles->pictures, so the
    // three orders must agree; only the object's name counts from 1.
    Button* picture = MakeButton("Profile " + std::to_string(i + 1), homeRoot, Profiles::Pictures()[static_cast<size_t>(i)], {0, 0}, at, {112, 112},
                                 [profilesRef, i] {
                                   if (ProfilePictures* p = profilesRef.Get()) p->Pick(i);
                                 });
    // Centred on its place, so that the chosen one grows about its middle.
    picture->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    profiles->pictures.emplace_back(&picture->gameObject());
  }
  // The ring has the pictures' size, 112, and a centred pivot like theirs, so it fits around one
  // when placed on its centre. It starts hidden and takes no taps, leaving them to the picture
  // beneath.
  Image* ring = MakeImage("Chosen", homeRoot, "Art/Menu/Profiles/Chosen", {0.5f, 0.5f}, {0, 0}, {112, 112});
  ring->raycastTarget = false;
  ring->gameObject().SetActive(false);
  profiles->ring = &ring->gameObject();
  GameObject* grownUpsPanel = MakeGrownUpsPanel(homeRoot, link);
  MakeButton("Grown-ups", homeRoot, "Art/Menu/GrownUps", {1, 1}, {-16, -16}, {64, 64}, [link] {
    // The tap does not show the panel itself: ShowHomePanel runs only if GrownUpsEntry calls the
    // function passed here.
    GrownUpsEntry::Open([link] {
      if (MainMenuUILink* m = link.Get()) m->ShowHomePanel();
    });
  });
  menu->homePanel = grownUpsPanel;
  // The panel covers the buttons: it is the last child, drawn on top.
  grownUpsPanel->transform().SetParent(homeRoot, false);
  // The house-ads stamp, across the title from the grown-ups' cog; it shows only once ads are ready.
  AddAdsStamp(homeRoot, {0, 1}, {90, -90});
  // Sets two static hooks, so building the menu again simply assigns them again.
  InstallHouseAdsGate();
  menu->homeCanvas = home;
  menu->homeStartButton = &play->gameObject();

  // The world view's way back to the title, through the launcher-home action.
  GameObject* worldUI = MakeCanvas("World interface", CANVAS_ORDER);
  Ref<LauncherHome> launcherRef(launcher);
  MakeButton("Home", &worldUI->transform(), "Art/Menu/Home", {0, 1}, {20, -20}, {120, 120}, [launcherRef] {
    if (LauncherHome* l = launcherRef.Get()) l->GoLauncherHome();
  });
  // The menu is given the canvas before it is switched off, so it can still reach the inactive
  // object; the level canvas below follows the same pattern.
  menu->UI_NotOnLevel = worldUI;
  worldUI->SetActive(false);

  GameObject* levelUI = MakeCanvas("Level interface", CANVAS_ORDER);
  MakeButton("Back", &levelUI->transform(), "Art/Menu/Back", {0, 1}, {20, -20}, {120, 120}, [link] {
    if (MainMenuUILink* m = link.Get()) m->BackToWorld();
  });
  menu->UI_Back = levelUI;
  levelUI->SetActive(false);
}

// A scene that only passes on to another one, at once and without a curtain of its own (it is
// reached behind one, or directly).
void BuildRelay(const char* next) {
  auto* load = GameObject::Create(std::string("To ") + next)->AddComponent<vardeno::tools::LoadScene>();
  load->sceneToLoad = next;
  load->useTransition = false;
  load->loadOnAwake = true;
}

}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// shadow and the hero's parts follow the order in which HeroMarker uses them, with a part used
// twice, such as Arm, listed once. Back is likewise listed once, at its first use in the
// grown-ups' panel.
const std::vector<std::string>& MenuPictures() {
  static const std::vector<std::string> pictures = [] {
    std::vector<std::string> out;
    for (int n = 1; n <= MENU_BADGE_COUNT; ++n) out.push_back("Art/Menu/Badge_" + std::to_string(n));
    out.emplace_back("Art/Common/Shadow");
    for (const char* part : {"Arm", "Leg", "Pant", "Torso", "Head_Happy"})
      out.push_back(std::string("Art/Characters/Zunka/") + part);
    out.emplace_back("Art/Menu/Title");
    out.emplace_back("Art/Menu/Play");
    for (int32_t i = 0; i < Profiles::PROFILE_COUNT; ++i) out.emplace_back(Profiles::Pictures()[static_cast<size_t>(i)]);
    for (const char* art : {"Art/Menu/Profiles/Chosen", "Art/Menu/Back", "Art/Menu/GrownUps", "Art/Menu/Home"})
      out.emplace_back(art);
    return out;
  }();
  return pictures;
}

// The returned clips and bank are dropped because loading them is the whole purpose. The shared
// constants keep these names equal to those BuildMenu asks for.
void LoadMenuSounds() {
  for (const char* sound : {TOUCH_SOUND, TOUCH_FAIL_SOUND}) AudioClip::Load(sound);
  Resources::Load<vardeno::tools::ClipBank>(MUSIC_BANK);
}

// Templates go first, since BuildMenu loads the badges and the hero marker by template name. Each
// scene name is checked before it is registered, so a name already taken keeps its builder.
void RegisterMenuScenes() {
  RegisterMenuTemplates();
  if (!SceneManager::IsRegistered(MENU_SCENE)) SceneManager::Register(MENU_SCENE, BuildMenu);
  if (!SceneManager::IsRegistered(LauncherHome::LAUNCHER_SCENE))
    SceneManager::Register(LauncherHome::LAUNCHER_SCENE, [](Scene&) { BuildRelay(MENU_SCENE); });
  // Leads on to the game scene, while the launcher's name above leads back to the menu.
  if (!SceneManager::IsRegistered("TestSceneLoading"))
    SceneManager::Register("TestSceneLoading", [](Scene&) { BuildRelay(MainMenuUILink::GAME_SCENE); });
}

}  // namespace brookmere::app
