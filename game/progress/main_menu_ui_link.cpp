/*
 * Runs the main menu as a set of views in one scene: the title, the worlds, a world's levels, and
 * the way into a puzzle. DisplayWorld builds the world islands from the catalogue and the save; a
 * tap or key press goes through ResolveClicOnIsland to DisplayLevel, which swaps them for level
 * islands, and LaunchLevel stores the choice and changes scene. __state decides what a tap, the
 * back key and the focus targets mean. The views are built by routines spread over several frames,
 * so objects are held by Ref and looked up again after waits. MenuCameraFlight flies the camera
 * from the title to the worlds and reports back through UnlockCamera.
 */
#include "game/progress/main_menu_ui_link.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim/animator.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/grownups_screen.h"
#include "game/progress/player_save.h"
#include "game/progress/puzzle_settings.h"
#include "game/progress/ui_island.h"
#include "toolkit/audio/global_sound_emmiter.h"
#include "toolkit/framework/engine_reset.h"
#include "toolkit/framework/reduced_motion.h"
#include "toolkit/input/focus_navigation.h"
#include "toolkit/motion/tween.h"
#include "toolkit/scenes/back_button.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere::data {

using engine::GameObject;
using engine::Input;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

// How long a change of view waits after QuickCurtain before it swaps the islands, so that the swap
// happens behind the curtain. Reduced motion shortens it.
constexpr float QUICK_CURTAIN_SECONDS = 0.6f;
constexpr const char* RUNTIME_OBJECTS = "runtime objects";
// How big the keyboard focus ring is around an island, in pixels per pixel of screen height.
constexpr float FOCUS_RING_SCREEN_SHARE = 0.3f;

// A fresh run opens on the home view again.
[[maybe_unused]] const bool RESET_HOOKED = (tools::OnEngineReset([] { MainMenuUILink::_wasLoaded = false; }), true);

// Makes a new material at each call, so one world's floor colour never reaches another's. Without
// a world or its settings the floor is white.
std::shared_ptr<engine::Material> FloorMaterial(const WorldConfiguration* world) {
  auto material = std::make_shared<engine::Material>("Unlit/Color");
  const WorldSettings* settings = world ? world->worldSettings.Get() : nullptr;
  material->SetColor(settings ? settings->floorColorCheckerboard_1 : engine::Color::White());
  return material;
}

// Walks the whole tree and gives every tagged mesh the same material object.
void PaintFloors(GameObject* root, const std::shared_ptr<engine::Material>& material) {
  if (!root) return;
  if (root->CompareTag(MainMenuUILink::FLOOR_TAG))
    if (auto* r = root->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(material);
  for (auto& child : root->children()) PaintFloors(child.get(), material);
}

// Prefers the animator its UI_Island names and falls back to one on the object itself. Null is
// accepted and gives null, so SetTrigger and RandomStart can be called with an emptied reference.
engine::Animator* AnimatorOf(GameObject* object) {
  if (!object) return nullptr;
  if (auto* island = object->GetComponent<UI_Island>())
    if (engine::Animator* a = island->animator.Get()) return a;
  return object->GetComponent<engine::Animator>();
}

void SetTrigger(GameObject* object, const char* trigger) {
  if (engine::Animator* a = AnimatorOf(object)) a->SetTrigger(trigger);
}

// Restarts the island's current animation at a random point, so that the islands do not bob
// in step.
void RandomStart(GameObject* object) {
  engine::Animator* a = AnimatorOf(object);
  if (!a || !a->isInitialized()) return;
  // Plays the state the animator is already in, on layer 0, from a random share of its length.
  a->Play(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0, engine::Random::value());
}

// Multiplies channel by channel: 0.8 tinted by 0.5 gives 0.4, and white changes nothing.
engine::Color Tinted(const engine::Color& c, const engine::Color& t) {
  return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

float RandomPitch() { return engine::Random::Range(0.8f, 1.2f); }

// The island's status marks ("Complete", "Locked") may sit anywhere under it.
GameObject* FindNamed(GameObject* root, std::string_view name) {
  // Depth first with the root included, so the first match in child order wins when a name occurs
  // twice.
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (auto& child : root->children())
    if (GameObject* g = FindNamed(child.get(), name)) return g;
  return nullptr;
}

int32_t IndexIn(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
  // The null test matters: slots without an island hold empty references, and a null object would
  // otherwise match the first of them.
  for (size_t i = 0; i < list.size(); ++i)
    if (object && list[i].Get() == object) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

engine::Camera* MainMenuUILink::camera() const { return engine::Camera::main(); }

tools::FocusNavigation* MainMenuUILink::focus() const { return GetComponent<tools::FocusNavigation>(); }

void MainMenuUILink::Awake() {
  // Until Start sets Home, LateUpdate ignores taps and drags.
  __state = EState::Lock;
  // Runs for one scene load only and then removes itself. It normally comes before the music
  // exists, so MusicSnapshot just notes the name and Start applies it.
  _sceneLoadedListener = engine::SceneManager::sceneLoaded().Add([this](engine::Scene*, engine::ELoadSceneMode) {
    MusicSnapshot("Menu");
    engine::SceneManager::sceneLoaded().Remove(_sceneLoadedListener);
    _sceneLoadedListener = 0;
  });
  // Parent of everything the menu copies at run time: islands, number badges and the hero.
  if (!localRoot) localRoot = &GameObject::Create(RUNTIME_OBJECTS)->transform();
  // Open panels take the back key first; with none open it walks the menu's views back.
  gameObject().AddComponent<tools::BackButtonSceneHandler>()->onBack = [this] { Back(); };
  if (tools::FocusNavigation* f = focus())
    _focusListener = f->onFocusChanged.Add([this](GameObject* g) { OnFocusChanged(g); });
  _progressDeletedListener = UI_InfoHelper::progressDeleted().Add([this] { RebuildFromSave(); });
}

void MainMenuUILink::OnDestroy() {
  // The music's source loops without a release condition: the pool takes it back only once its
  // loop is cleared. Left playing, every visit to the menu would add one more copy of the music.
  if (engine::AudioSource* s = _sourceMusic.Get()) {
    s->loop = false;
    s->Stop();
  }
  _sourceMusic = nullptr;
  // The listeners capture this menu, and the events can outlive it, so each one still registered
  // has to be removed here. A handle of 0 means there is none.
  if (_sceneLoadedListener) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedListener);
  _sceneLoadedListener = 0;
  if (_focusListener)
    if (tools::FocusNavigation* f = focus()) f->onFocusChanged.Remove(_focusListener);
  _focusListener = 0;
  if (_progressDeletedListener) UI_InfoHelper::progressDeleted().Remove(_progressDeletedListener);
  _progressDeletedListener = 0;
}

void MainMenuUILink::Start() {
  // The menu only casts rays.
  engine::Physics::SetAutoSimulation(false);
  __state = EState::Home;
  // Touches and the mouse are both read below, so a touch that also posed as a mouse would be
  // handled twice.
  if (Input::touchSupported()) Input::SetSimulateMouseWithTouches(false);
  _displayWorld = StartRoutine(DisplayWorld());
  // The flag is static and survives scene changes: the first start shows the title, and a return
  // from a puzzle goes straight to the worlds. DisplayWorld waits a frame before it reads __state,
  // so it already sees World in that case.
  if (_wasLoaded) ForceCameraWorld();
  _wasLoaded = true;
  StartRoutine(MakeBadges());
  if (music.Item().Get()) {
    engine::Camera* cam = camera();
    Vector3 at = cam ? cam->transform().position() : Vector3(0, 0, 0);
    // No source named: the bank's own default one.
    const tools::DataEnum_SourceBank bankDefault;
    _sourceMusic = tools::GlobalSoundEmmiter::PlaySound(&music, &bankDefault, at, 1, nullptr, true, nullptr, nullptr);
  }
  // Only now can the mixer be reached, through the source that was just started, so a snapshot
  // asked for earlier is applied here.
  if (_pendingSnapshot) MusicSnapshot(_pendingSnapshot);
  RefreshFocus();
}

void MainMenuUILink::ForceCameraWorld() {
  engine::Camera* cam = camera();
  if (!cam) return;
  // Switched off so that the flight cannot move the camera away from the world view; BackToMenu
  // switches it on again.
  if (auto* flight = cam->GetComponent<MenuCameraFlight>()) flight->SetEnabled(false);
  cam->transform().SetPosition(cameraPositionMenu);
  cam->transform().SetEulerAngles(cameraOrientationMenu);
  // Has to follow the placing of the camera, because it changes only x and keeps the height and
  // depth it finds.
  TargetIsland(PlayerSave::LastWorldPlayedId());
  if (GameObject* canvas = homeCanvas.Get()) canvas->SetActive(false);
  __state = EState::World;
  if (GameObject* g = UI_NotOnLevel.Get()) g->SetActive(true);
}

// Makes one hidden copy of each number badge, one per frame, and one of the hero. DisplayLevel
// moves them onto islands and ClearLevelView takes them back, so they are made once. A slot stays
// empty until its turn comes, and users have to check for that.
engine::Routine MainMenuUILink::MakeBadges() {
  _numbers.assign(numbers.size(), Ref<GameObject>());
  co_await engine::WaitFrame{};
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (GameObject* t = numbers[i].Get()) {
      GameObject* badge = engine::Instantiate(*t, localRoot.Get());
      badge->SetActive(false);
      _numbers[i] = badge;
    }
    co_await engine::WaitFrame{};
  }
  if (GameObject* t = zunkaPrefab.Get()) {
    _zunkaPrefab = engine::Instantiate(*t, localRoot.Get());
    _zunkaPrefab->SetActive(false);
  }
}

// Finds the mixer through the music's own source. Without one, the name waits in _pendingSnapshot,
// where a later request replaces it. Only the pointer is kept, so pass a string literal or
// something that lives as long.
void MainMenuUILink::MusicSnapshot(const char* name) {
  engine::AudioMixer* mixer = nullptr;
  if (const engine::AudioSource* s = _sourceMusic.Get())
    if (const engine::AudioMixerGroup* g = s->outputAudioMixerGroup.Get()) mixer = g->audioMixer();
  // The scene-loaded notice comes before the music starts: the snapshot waits for it.
  _pendingSnapshot = mixer ? nullptr : name;
  if (!mixer) return;
  // A name the mixer doesn't know is ignored.
  if (engine::AudioMixerSnapshot* snapshot = mixer->FindSnapshot(name)) snapshot->TransitionTo(timeAudioTransition);
}

// Either builds the islands or shows the existing ones again, depending on whether _worlds already
// has a slot for each world. Building reads the save; showing again only activates and places the
// copies.
engine::Routine MainMenuUILink::DisplayWorld() {
  _worldsShown = false;
  co_await engine::WaitFrame{};
  // The world view's own buttons wait under the title until the worlds are reached.
  if (GameObject* g = UI_NotOnLevel.Get()) g->SetActive(__state != EState::Home);
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  const int32_t count = catalogue->worldCount();
  const bool building = static_cast<int32_t>(_worlds.size()) != count;
  // All slots exist from the start, so an index in _worlds is the world's id even where a world
  // has no island. IndexIn and the status lookups depend on that.
  if (building) _worlds.assign(count, Ref<GameObject>());
  for (int32_t i = 0; i < count; ++i) {
    WorldConfiguration* world = catalogue->world(i);
    if (building) {
      auto material = FloorMaterial(world);
      _materials.push_back(material);
      UI_Island* island = world ? world->WorldIsland() : nullptr;
      if (!island) {
        engine::Log::Error("MainMenuUILink: world " + std::to_string(i) + " has no island template");
        continue;
      }
      GameObject* copy = engine::Instantiate(island->gameObject(), localRoot.Get());
      _worlds[i] = copy;
      PaintFloors(copy, material);
      co_await engine::WaitFrame{};
    } else if (GameObject* g = _worlds[i].Get()) {
      g->SetActive(true);
    }
    // Looked up again because the copy may have been destroyed during the wait above.
    GameObject* g = _worlds[i].Get();
    if (!g) continue;
    // The offset is added to x. TargetIsland adds the same one, and the two must agree for the
    // camera to stop in front of the island.
    g->transform().SetPosition(world->position + Vector3(offsetWorldIslandZ, 0, 0));
    // Below this point a new copy is dressed by its status. Islands shown again keep the look from
    // their building, which is why RebuildFromSave destroys them when the save is wiped.
    if (!building) continue;
    EStatus status = PlayerSave::GetWorldStatus(i);
    // Must come before the padlock is set up: the tint also darkens the padlock's sprites, and the
    // reset to white below undoes it for them alone.
    if (status == EStatus::Locked) TintTree(g, colorLock);
    // The flag on an island says its world is done.
    if (GameObject* flag = FindNamed(g, "Complete")) flag->SetActive(status == EStatus::Complet);
    if (GameObject* lock = FindNamed(g, "Locked")) {
      // The padlock keeps its own colours on the darkened island.
      lock->SetActive(status == EStatus::Locked);
      for (auto* sprite : lock->GetComponentsInChildren<engine::SpriteRenderer>(true)) sprite->color = engine::Color::White();
    }
    if (status != EStatus::Complet) {
      SetTrigger(g, "Idle");
      // The trigger needs a frame to take effect; read at once, the current state would still be
      // the old one and RandomStart would restart that.
      co_await engine::WaitFrame{};
      RandomStart(g);
    } else if (PlayerSave::IsWorldIDLastWin(i)) {
      // The world won last plays its win after two seconds; other finished worlds go straight to
      // the resting pose of a won island.
      StartRoutine(WinAfter(g, 2.0f));
    } else if (engine::Animator* a = AnimatorOf(g)) {
      a->Play("WorldIsland_Win_Idle");
    }
  }
  // Searched from the end, since the last world may have no island: the last one that does sets
  // how far right the camera may go.
  for (int32_t i = count - 1; i >= 0; --i)
    if (GameObject* g = _worlds[i].Get()) {
      _limitX = _limitXWorld = g->transform().position().x;
      break;
    }
  co_await engine::WaitFrame{};
  // Worlds shown again skipped the random start in the loop, so all islands get one here; empty
  // slots are harmless.
  for (auto& w : _worlds) RandomStart(w.Get());
  RefreshFocus();
  _worldsShown = true;
}

engine::Routine MainMenuUILink::WinAfter(Ref<GameObject> island, float seconds) {
  co_await engine::WaitSeconds{seconds};
  // The island may have been destroyed during the wait. The reference is then empty and nothing is
  // triggered.
  SetTrigger(island.Get(), "Win");
}

// Both ways into the worlds end here: MenuCameraFlight calls it on landing, and StartWorlds calls
// it when there is no flight. From now on a tap on an island counts.
void MainMenuUILink::UnlockCamera() {
  __state = EState::World;
  if (GameObject* g = UI_NotOnLevel.Get()) g->SetActive(true);
  RefreshFocus();
}

void MainMenuUILink::StartWorlds() {
  if (__state != EState::Home) return;
  engine::Camera* cam = camera();
  auto* flight = cam ? cam->GetComponent<MenuCameraFlight>() : nullptr;
  if (!flight || !flight->enabled()) {
    // No flight to play: straight to the worlds.
    if (GameObject* canvas = homeCanvas.Get()) canvas->SetActive(false);
    if (cam) {
      cam->transform().SetPosition(cameraPositionMenu);
      cam->transform().SetEulerAngles(cameraOrientationMenu);
    }
    UnlockCamera();
    return;
  }
  if (GameObject* canvas = homeCanvas.Get()) canvas->SetActive(false);
  // The state stays Home during the flight, so islands passing by cannot be tapped; UnlockCamera
  // changes it at the end.
  flight->PlayFlight();
}

void MainMenuUILink::BackToMenu() {
  engine::Camera* cam = camera();
  if (GameObject* canvas = homeCanvas.Get()) canvas->SetActive(true);
  if (cam)
    if (auto* flight = cam->GetComponent<MenuCameraFlight>()) {
      // Puts the camera back in its title pose and drops any flight under way. Enabling follows
      // because ForceCameraWorld may have switched the component off.
      flight->PlayIdle();
      flight->SetEnabled(true);
    }
  if (GameObject* g = UI_NotOnLevel.Get()) g->SetActive(false);
  __state = EState::Home;
  RefreshFocus();
}

void MainMenuUILink::ShowHomePanel() {
  GameObject* panel = homePanel.Get();
  if (!panel) return;
  panel->SetActive(true);
  RefreshFocus();
}

void MainMenuUILink::HideHomePanel() {
  GameObject* panel = homePanel.Get();
  if (!panel || !panel->activeSelf()) return;
  panel->SetActive(false);
  RefreshFocus();
}

void MainMenuUILink::BackToWorld() {
  // A scene change is already under way and uses the same curtain, so going back is refused.
  if (__state == EState::Loading) return;
  StartRoutine(Couroutine_BackToWorld());
}

// Moves the camera to a world's island, along x only. An unknown id, or a missing last world or
// camera, leaves it where it is.
void MainMenuUILink::TargetIsland(int32_t id) {
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  const WorldConfiguration* world = catalogue->world(id);
  const WorldConfiguration* last = catalogue->world(catalogue->worldCount() - 1);
  engine::Camera* cam = camera();
  if (!world || !last || !cam) return;
  // DisplayLevel sets this limit to the last level's place, so it is worked out again for the
  // worlds.
  _limitX = last->position.x + offsetWorldIslandZ;
  Vector3 p = cam->transform().position();
  float x = world->position.x + offsetWorldIslandZ;
  p.x = std::clamp(x, std::min(offsetWorldIslandZ, p.x), std::max(p.x, _limitX));
  cam->transform().SetPosition(p);
}

void MainMenuUILink::MoveCamera(const Vector2& delta) {
  engine::Camera* cam = camera();
  if (!cam) return;
  float speed = scrollSpeedCoef;
  // Drags outside the world view are scaled by the ratio of the two fields of view: a level view
  // of 30 against 60 for the worlds halves the step.
  if (__state != EState::World) speed *= fieldOfViewLevel / fieldOfViewWorld;
  Vector3 p = cam->transform().position();
  float width = static_cast<float>(std::max(1, cam->pixelWidth()));
  // The drag counts as a share of the screen's width: 192 pixels out of 1920 move the camera by a
  // tenth of scrollSpeedCoef, whatever the resolution.
  float x = p.x + delta.x / width * speed;
  // The range is widened to include where the camera already is. With limits 0 and 100 and the
  // camera at -10, it may move between -10 and 100, so it isn't thrown to 0 by the first touch but
  // can't go further out either.
  p.x = std::clamp(x, std::min(offsetWorldIslandZ, p.x), std::max(p.x, _limitX));
  cam->transform().SetPosition(p);
}

// Steps back one level at a time: an open panel first, then levels to worlds, worlds to title, and
// title to quitting. In Lock and Loading, with no panel open, it does nothing.
void MainMenuUILink::Back() {
  GameObject* panel = homePanel.Get();
  if (panel && panel->activeInHierarchy()) {
    HideHomePanel();
  } else if (__state == EState::World) {
    BackToMenu();
  } else if (__state == EState::Home) {
    // Lets a later menu in the same process open on the title again.
    _wasLoaded = false;
    engine::Engine::Instance().RequestQuit();
  } else if (__state == EState::Level) {
    BackToWorld();
  }
}

void MainMenuUILink::LateUpdate() {
  // Escape comes through the back-key stack (see Awake); Backspace is the menu's own.
  if (Input::GetKeyDown(engine::EKeyCode::Backspace)) Back();
  if (__state == EState::Lock) return;
  Vector2 release;
  if (IsInputPressUp(&release)) {
    engine::Camera* cam = camera();
    float width = cam ? static_cast<float>(cam->pixelWidth()) : 0;
    // A release is a tap only if it ends within one per cent of the screen's width from where the
    // press began, 19.2 pixels on a width of 1920; anything longer was a drag. The start was
    // recorded by IsInputDragged in an earlier frame.
    if (cam && glm::length(release - _initialPosition) < width * 0.01f) {
      std::vector<engine::RaycastHit> hits =
          engine::Physics::RaycastAll(cam->ScreenPointToRay(Vector3(release.x, release.y, 0)));
      const engine::RaycastHit* nearest = nullptr;
      // The nearest hit is picked by distance, without relying on the order in which the hits are
      // listed.
      for (const auto& h : hits)
        if (h.collider && (!nearest || h.distance < nearest->distance)) nearest = &h;
      if (nearest) ResolveClicOnIsland(&nearest->collider->gameObject());
    }
  }
  Vector2 delta;
  if (IsInputDragged(&delta)) MoveCamera(delta);
}

// Reports a finger or the left button lifted this frame outside the interface; releases over it
// belong to the buttons. The position is written only when the result is true.
bool MainMenuUILink::IsInputPressUp(Vector2* position) {
  for (const engine::Touch& t : Input::touches())
    if (t.phase == engine::ETouchPhase::Ended && !Input::IsPointerOverUI(t.fingerId)) {
      *position = t.position;
      return true;
    }
  if (Input::GetMouseButtonUp(0) && !Input::IsPointerOverUI()) {
    *position = Input::mousePosition();
    // Makes the release point the newest position, so the glide that follows continues the drag's
    // last step.
    _previousMousePosition = *position;
    return true;
  }
  return false;
}

// Keeps the last two positions. Their difference is the step that IsInputDragged repeats while
// gliding after a release.
void MainMenuUILink::ShiftHistory(const Vector2& position) {
  _previousMousePosition_0 = _previousMousePosition;
  _previousMousePosition = position;
}

// Gives the camera's movement for this frame, from a finger, the mouse, or the glide after either.
// The delta is old position minus new, so the islands follow the finger. It can be written even
// when the result is false, so callers must test the result first.
bool MainMenuUILink::IsInputDragged(Vector2* delta) {
  const float now = static_cast<float>(engine::Time::time());
  for (const engine::Touch& t : Input::touches()) {
    if (t.phase == engine::ETouchPhase::Began && !Input::IsPointerOverUI(t.fingerId)) _initialPosition = t.position;
    if (t.phase == engine::ETouchPhase::Moved) {
      *delta = -t.deltaPosition;
      _lastTouch = now;
      ShiftHistory(t.position);
      return true;
    }
  }
  // Fingers resting on the screen are not a drag, and the mouse must not be read in their place.
  if (Input::touchCount() > 0) return false;
  const Vector2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    _initialPosition = mouse;
    // The frame of the press only records the start; without it the first delta would span the
    // whole way from the pointer's earlier position.
    _lastTouch = now;
    ShiftHistory(mouse);
    return false;
  }
  const bool held = Input::GetMouseButton(0);
  if (held && Input::IsPointerOverUI()) {
    _lastTouch = std::numeric_limits<float>::max();
    return false;
  }
  if (!held && now - _lastTouch < timeFloatingAfterDrag) {
    // The share of the glide already used: 0.1 seconds after the last drag, with a glide of 0.5, t
    // is 0.2. The last step is repeated, scaled by an eased factor kept between 0 and 1.
    float t = (now - _lastTouch) / timeFloatingAfterDrag;
    if (t <= 1) {
      float f = std::clamp(tools::Tween::EasyOut(timeFloatingAfterDrag, 0, t), 0.0f, 1.0f);
      *delta = (_previousMousePosition_0 - _previousMousePosition) * f;
      return true;
    }
  }
  *delta = _previousMousePosition - mouse;
  // The history follows the mouse even with no button held, so that the next delta is only one
  // frame's movement.
  ShiftHistory(mouse);
  if (held) _lastTouch = now;
  return held;
}

void MainMenuUILink::PlayUI(engine::AudioClip* clip) const {
  if (!clip) return;
  engine::Camera* cam = camera();
  Vector3 at = cam ? cam->transform().position() : Vector3(0, 0, 0);
  // Played at the camera's place, with a slightly random pitch so that repeated taps vary.
  tools::GlobalSoundEmmiter::PlaySound(clip, &audioSourceUI, at, RandomPitch(), nullptr, false, nullptr, nullptr);
}

void MainMenuUILink::ResolveClicOnIsland(GameObject* hit) {
  if (!hit) return;
  if (__state == EState::Level) {
    LaunchLevel(hit);
  } else if (__state == EState::World) {
    // A level view still being built blocks a second tap from starting another one.
    if (_displayLevel.IsRunning()) return;
    _displayLevel = StartRoutine(DisplayLevel(hit));
    SetTrigger(hit, "Click");
    PlayUI(audioFxTouchLevel.Get());
  }
}

void MainMenuUILink::QuickCurtain() {
  tools::Transition* transition = tools::Transition::Instance();
  if (!transition) return;
  GameObject& curtain = transition->gameObject();
  // Switched off and on again so that the curtain starts over, even when an earlier change had
  // left it showing.
  curtain.SetActive(false);
  auto* animator = curtain.GetComponent<engine::Animator>();
  if (animator) animator->speed = tools::ReducedMotion::AnimatorSpeed();
  if (animator) animator->Play("Waiting");
  curtain.SetActive(true);
  if (animator) animator->SetTrigger("Quick");
}

// Opens a world's levels: covers the screen, hides the worlds, sets the level islands in a row,
// points the camera at the level to play and takes the curtain away. RebuildFromSave and
// Couroutine_BackToWorld may stop it at a wait, so what it has made so far is kept in members that
// ClearLevelView can tidy.
engine::Routine MainMenuUILink::DisplayLevel(Ref<GameObject> target) {
  PlayerSave::ResetLastLevelWin();
  const double start = engine::Time::time();
  _currentWorldID = IndexIn(_worlds, target.Get());
  // Something that isn't one of the world islands, such as a child part of one, ends the routine
  // before the view changes.
  if (_currentWorldID < 0) co_return;
  if (GameObject* g = UI_NotOnLevel.Get()) g->SetActive(false);
  __state = EState::Level;
  if (tools::FocusNavigation* f = focus()) f->Clear();
  QuickCurtain();
  engine::Camera* cam = camera();
  // Remembered for the way back: Couroutine_BackToWorld and RebuildFromSave return the camera
  // here.
  if (cam) _cameraDefaultPosition = cam->transform().position();
  co_await engine::WaitSeconds{tools::ReducedMotion::Shorten(QUICK_CURTAIN_SECONDS)};

  cam = camera();
  if (cam) cam->fieldOfView = fieldOfViewLevel;
  PuzzleSettings::SelectWorld(_currentWorldID);
  for (auto& w : _worlds)
    if (GameObject* g = w.Get()) g->SetActive(false);
  // Faces the first island, which always stands at x = 10, until the aimed level is known.
  if (cam) cam->transform().SetPosition({10, 50, -50});
  const WorldConfiguration* world = GlobalGameSettings::instance()->world(_currentWorldID);
  const int32_t count = world ? world->levelCount() : 0;
  // One slot per level from the start, so that the index is the level's id even if a template is
  // missing.
  _levels.assign(count, Ref<GameObject>());
  // The same world always gets the same island templates.
  engine::Random::InitState(_currentWorldID);
  auto material = FloorMaterial(world);
  _materials.push_back(material);
  std::map<std::string, std::shared_ptr<engine::Material>> tinted;
  const WorldSettings* settings = world ? world->worldSettings.Get() : nullptr;
  const int templates = world ? static_cast<int>(world->levelPrefab.size()) : 0;
  int previous = 0;
  int aimed = -1;
  float lastX = 0;
  std::string shown;
  for (int32_t i = 0; i < count && templates > 0; ++i) {
    int index = engine::Random::Range(0, templates);
    // Keeps neighbours from looking alike: with three templates, drawing 2 after 2 gives 0. Since
    // previous starts at 0, the first island skips template 0 too, unless it is the only one, when
    // (0 + 1) % 1 gives 0 again.
    if (index == previous) index = (index + 1) % templates;
    previous = index;
    UI_IslandLevel* island = world->LevelIsland(static_cast<size_t>(index));
    if (!island) continue;
    GameObject* copy = engine::Instantiate(island->gameObject(), localRoot.Get());
    _levels[i] = copy;
    PaintFloors(copy, material);
    co_await engine::WaitFrame{};
    // The copy was destroyed during the wait, so this view is no longer wanted.
    if (!_levels[i]) co_return;
    auto* link = copy->GetComponent<UI_IslandLevel>();
    float width = 0;
    if (link && link->collider) width = link->collider->bounds().size().x;
    // Each island stands half its own width plus 5 beyond the one before. With islands 20 wide the
    // places are 10, 25 and 40; without a collider the step is just 5.
    float x = i == 0 ? 10.0f : lastX + width * 0.5f + 5.0f;
    copy->transform().SetPosition({x, 0, 0});
    lastX = x;
    const EStatus status = PlayerSave::GetLevelStatus(_currentWorldID, i);
    shown += (i ? ", " : "") + std::to_string(i) + " " + StatusName(status);
    if (status == EStatus::Locked) TintTree(copy, colorLock);
    GameObject* anchorNumber = link ? link->anchorNumber.Get() : nullptr;
    // An open level carries the hero in place of its number. There is a single hero, so with
    // several open levels it ends up on the last of them, which is also the one the camera aims
    // at.
    if (status == EStatus::Available) {
      if (GameObject* hero = _zunkaPrefab.Get()) {
        hero->transform().SetParent(anchorNumber ? &anchorNumber->transform() : &copy->transform(), false);
        hero->transform().SetLocalPosition({0, 0.01f, 0});
        hero->SetActive(true);
      }
      aimed = i;
    } else if (i < static_cast<int32_t>(_numbers.size())) {
      if (GameObject* badge = _numbers[i].Get()) {
        badge->transform().SetParent(anchorNumber ? &anchorNumber->transform() : &copy->transform(), false);
        badge->transform().SetLocalPosition({0, 0, 0});
        badge->SetActive(true);
      }
    }
    const WorldConfiguration::Level* level = world->level(i);
    GameObject* anchorGift = link ? link->anchorGift.Get() : nullptr;
    if (level && level->costume.isDefine() && settings && anchorGift) {
      // A level with a costume shows its gift, opened if it was already collected.
      const TemplateRef& gift = PlayerSave::IsGiftCollected(_currentWorldID, i) ? settings->giftOpen : settings->gift;
      if (GameObject* t = gift.Get()) engine::Instantiate(*t, &anchorGift->transform());
    }
    GameObject* anchorCharacter = link ? link->anchorCharacter.Get() : nullptr;
    // The friend stands on the island only until it has been collected.
    if (level && anchorCharacter && !PlayerSave::IsFriendCollected(_currentWorldID, i))
      if (GameObject* t = level->friend_.Get()) engine::Instantiate(*t, &anchorCharacter->transform());
    _limitX = x;
  }
  // With no open level, for instance when all are finished, the view starts at the first.
  _aimedLevel = aimed < 0 ? 0 : aimed;
  engine::Log::Info("Menu: world " + std::to_string(_currentWorldID) + " shows its levels: " + shown);
  if (cam = camera(); cam && _aimedLevel < count)
    if (GameObject* g = _levels[_aimedLevel].Get()) {
      auto* link = g->GetComponent<UI_IslandLevel>();
      float x = g->transform().position().x;
      // Centres on the collider where there is one, since an island's origin need not be its
      // middle.
      if (link && link->collider) x = link->collider->transform().position().x + link->collider->center.x;
      cam->transform().SetPosition({x, 50, -50});
    }
  if (GameObject* back = UI_Back.Get()) back->SetActive(true);
  RefreshFocus();

  tools::Transition* transition = tools::Transition::Instance();
  auto* animator = transition ? transition->GetComponent<engine::Animator>() : nullptr;
  if (animator) {
    Ref<engine::Animator> a(animator);
    // Measured from the tap, so time spent building counts: if the animation lasts 1.5 seconds and
    // building took 1, only 0.5 is left to wait.
    while (a && engine::Time::time() - start < tools::ReducedMotion::Shorten(a->GetCurrentAnimatorStateInfo(0).length))
      co_await engine::WaitFrame{};
  }
  // A level tapped meanwhile may have started a scene change behind the same curtain.
  if (transition && !transition->loading()) transition->gameObject().SetActive(false);
}

// Darkens a copy and everything under it. Colours are multiplied into what is there, so a second
// call on the same object would darken it again.
void MainMenuUILink::TintTree(GameObject* root, const engine::Color& tint) {
  if (!root) return;
  std::map<std::string, std::shared_ptr<engine::Material>> cache;
  // A lambda has no name to call itself by, so it receives itself as its first argument.
  auto visit = [&](auto& self, GameObject* g) -> void {
    if (auto* sprite = g->GetComponent<engine::SpriteRenderer>()) {
      sprite->color = Tinted(sprite->color, tint);
    } else if (auto* mesh = g->GetComponent<engine::MeshRenderer>()) {
      const std::shared_ptr<engine::Material>& source = mesh->sharedMaterial();
      if (source && source->HasProperty("_Color")) {
        // Renderers that share a material also share its tinted copy. The address is part of the
        // key because different materials can have the same name. The original is left alone, as
        // other islands may use it.
        auto& copy = cache[source->name + "#" + std::to_string(reinterpret_cast<uintptr_t>(source.get()))];
        if (!copy) {
          copy = std::make_shared<engine::Material>(*source);
          copy->SetColor(Tinted(source->color(), tint));
          _materials.push_back(copy);
        }
        mesh->SetSharedMaterial(copy);
      }
    }
    for (auto& child : g->children()) self(self, child.get());
  };
  visit(visit, root);
}

void MainMenuUILink::LaunchLevel(GameObject* target) {
  int32_t levelID = -1;
  // The ray may hit a part deep inside an island, so the parents are climbed until one is a known
  // level.
  for (GameObject* g = target; g && levelID < 0; g = g->parent()) levelID = IndexIn(_levels, g);
  if (levelID < 0) return;
  GameObject* animated = nullptr;
  for (GameObject* g = target; g && !animated; g = g->parent())
    if (g->GetComponent<engine::Animator>()) animated = g;
  SetTrigger(animated, "Click");
  if (PlayerSave::GetLevelStatus(_currentWorldID, levelID) == EStatus::Locked) {
    PlayUI(audioFxTouchLevelFail.Get());
    // A locked level answers with the failing sound and returns to rest; the view and the state
    // stay as they are.
    SetTrigger(animated, "Idle");
    return;
  }
  // Set before the scene change is asked for, so further taps and BackToWorld are ignored from
  // here on.
  __state = EState::Loading;
  if (tools::FocusNavigation* f = focus()) f->Clear();
  PlayUI(audioFxTouchLevel.Get());
  PuzzleSettings::SelectLevel(_currentWorldID, levelID);
  MusicSnapshot("Mute");
  GlobalGameSettings* catalogue = GlobalGameSettings::instance();
  tools::Transition* transition = tools::Transition::Instance();
  if (!transition) return;
  // The first launch goes through the introduction and sets the flag; later ones go straight to
  // the puzzle.
  if (catalogue->wasIntroductionDisplayed) {
    transition->LoadSceneByName_Transition(GAME_SCENE);
  } else {
    transition->LoadSceneByName_Transition(INTRO_SCENE);
    catalogue->wasIntroductionDisplayed = true;
  }
}

engine::Routine MainMenuUILink::Couroutine_BackToWorld() {
  // Stopped first, or it would go on adding islands to the view that is about to be cleared.
  StopRoutine(_displayLevel);
  if (tools::FocusNavigation* f = focus()) f->Clear();
  QuickCurtain();
  co_await engine::WaitSeconds{tools::ReducedMotion::Shorten(QUICK_CURTAIN_SECONDS)};
  __state = EState::World;
  if (GameObject* back = UI_Back.Get()) back->SetActive(false);
  if (engine::Camera* cam = camera()) {
    cam->transform().SetPosition(_cameraDefaultPosition);
    cam->fieldOfView = fieldOfViewWorld;
  }
  ClearLevelView();
  // Waited for to the end, so the curtain lifts only when the worlds stand in place. It also sets
  // the camera's right-hand limit for the worlds again.
  co_await StartRoutine(DisplayWorld());
  if (tools::Transition* transition = tools::Transition::Instance(); transition && !transition->loading())
    transition->gameObject().SetActive(false);
}

void MainMenuUILink::ClearLevelView() {
  // The badges and the hero are children of the level islands by now, so they must move back to
  // localRoot before the islands are destroyed, or they would go with them.
  for (size_t i = 0; i < _numbers.size(); ++i)
    if (GameObject* badge = _numbers[i].Get()) {
      badge->transform().SetParent(localRoot.Get(), false);
      // The scale is taken from the template again, so that nothing is carried over from one
      // island to the next.
      if (i < numbers.size() && numbers[i]) badge->transform().SetLocalScale(numbers[i]->transform().localScale());
      badge->SetActive(false);
    }
  if (GameObject* hero = _zunkaPrefab.Get()) {
    hero->transform().SetParent(localRoot.Get(), false);
    hero->SetActive(false);
  }
  for (auto& l : _levels)
    if (GameObject* g = l.Get()) engine::Destroy(g);
  _levels.clear();
}

void MainMenuUILink::RebuildFromSave() {
  // Both builders stop before the lists are emptied, since either would otherwise resume and index
  // into them.
  StopRoutine(_displayLevel);
  StopRoutine(_displayWorld);
  ClearLevelView();
  if (__state == EState::Level) {
    // Back on the worlds, where the child would be after a fresh launch.
    __state = EState::World;
    if (GameObject* back = UI_Back.Get()) back->SetActive(false);
    if (engine::Camera* cam = camera()) {
      cam->transform().SetPosition(_cameraDefaultPosition);
      cam->fieldOfView = fieldOfViewWorld;
    }
  }
  // New copies of the templates: no tint, flag or padlock of the old progress stays behind.
  for (auto& w : _worlds)
    if (GameObject* g = w.Get()) engine::Destroy(g);
  // The empty list is what makes DisplayWorld build new copies instead of showing old ones.
  _worlds.clear();
  _displayWorld = StartRoutine(DisplayWorld());
}

engine::GameObject* MainMenuUILink::NextWorldIsland() const {
  // The first world that is open and not finished; else the last one played.
  for (size_t i = 0; i < _worlds.size(); ++i) {
    EStatus s = PlayerSave::GetWorldStatus(static_cast<int32_t>(i));
    if (s != EStatus::Locked && s != EStatus::Complet && _worlds[i]) return _worlds[i].Get();
  }
  int32_t last = PlayerSave::LastWorldPlayedId();
  // The stored id is checked against the islands there are, which may be none while they are being
  // rebuilt. The result can be null, and the focus then has no preferred start.
  if (last >= 0 && last < static_cast<int32_t>(_worlds.size())) return _worlds[last].Get();
  return _worlds.empty() ? nullptr : _worlds.front().Get();
}

engine::GameObject* MainMenuUILink::NextLevelIsland() const {
  // _aimedLevel stays set after the level view is cleared, so it is checked against the present
  // list.
  if (_aimedLevel >= 0 && _aimedLevel < static_cast<int32_t>(_levels.size())) return _levels[_aimedLevel].Get();
  return nullptr;
}

// Rebuilds the list of things the keys can reach from the current view. Call it after a change of
// __state or of a panel; in Lock and Loading the list comes out empty.
void MainMenuUILink::RefreshFocus() {
  tools::FocusNavigation* f = focus();
  if (!f) return;
  engine::Camera* cam = camera();
  // On a screen 1080 pixels high the ring is 324 pixels around a world, and 0.8 of that, about
  // 259, around a level.
  const float ring = static_cast<float>(engine::Screen::height()) * FOCUS_RING_SCREEN_SHARE;
  std::vector<tools::FocusTarget> targets;
  GameObject* initial = nullptr;
  // The targets are handed over and kept elsewhere, so their actions hold references that turn
  // empty with the menu instead of a bare pointer to it.
  Ref<MainMenuUILink> self(this);
  auto addButtons = [&](GameObject* root) {
    if (!root || !root->activeInHierarchy()) return;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
      targets.push_back(tools::FocusTarget::ForButton(b));
      // Buttons form group 1, apart from the islands, which keep the default group.
      targets.back().group = 1;
    }
  };
  switch (__state) {
    case EState::Home:
      if (GameObject* panel = homePanel.Get(); panel && panel->activeInHierarchy()) {
        // While the panel is open only its own buttons can be reached, not those of the title
        // behind it.
        addButtons(panel);
      } else {
        addButtons(homeCanvas.Get());
        initial = homeStartButton.Get();
      }
      break;
    case EState::World:
      for (auto& w : _worlds) {
        Ref<GameObject> island = w;
        if (island)
          targets.push_back(tools::FocusTarget::ForObject(island.Get(), cam, ring, [self, island] {
            if (MainMenuUILink* m = self.Get()) m->ResolveClicOnIsland(island.Get());
          }));
      }
      addButtons(UI_NotOnLevel.Get());
      initial = NextWorldIsland();
      break;
    case EState::Level:
      for (auto& l : _levels) {
        Ref<GameObject> island = l;
        if (island)
          targets.push_back(tools::FocusTarget::ForObject(island.Get(), cam, ring * 0.8f, [self, island] {
            if (MainMenuUILink* m = self.Get()) m->LaunchLevel(island.Get());
          }));
      }
      addButtons(UI_Back.Get());
      initial = NextLevelIsland();
      break;
    default:
      break;
  }
  // While the child steers by keys, a refresh within the same view (the islands finishing
  // their build, a panel closing) leaves the focus where the child put it.
  if (f->ringVisible())
    for (const auto& t : targets)
      if (t.object.Get() == f->focused()) initial = f->focused();
  f->SetTargets(std::move(targets), initial);
}

void MainMenuUILink::OnFocusChanged(GameObject* focused) {
  // Keep the focused island in view, as a drag would.
  engine::Camera* cam = camera();
  if (!focused || !cam) return;
  int32_t world = IndexIn(_worlds, focused);
  if (__state == EState::World && world >= 0) {
    // Worlds go through the clamped move; a level sets x directly.
    TargetIsland(world);
  } else if (__state == EState::Level && IndexIn(_levels, focused) >= 0) {
    Vector3 p = cam->transform().position();
    p.x = focused->transform().position().x;
    cam->transform().SetPosition(p);
  }
}

void MenuCameraFlight::PlayIdle() {
  _flying = false;
  transform().SetPosition(homePosition);
  transform().SetEulerAngles(homeOrientation);
}

void MenuCameraFlight::PlayFlight() {
  // Starts over from the title pose, even if an earlier flight was cut short.
  _flying = true;
  _t = 0;
  transform().SetPosition(homePosition);
  transform().SetEulerAngles(homeOrientation);
}

void MenuCameraFlight::Update() {
  if (!_flying) return;
  // The flight's progress is the time passed over the duration: 1 second into a flight of 2 gives
  // k = 0.5. The small lower bound keeps a duration of zero from dividing by zero.
  _t += engine::Time::deltaTime();
  // With reduced motion the flight is a cut.
  float k = tools::ReducedMotion::On() ? 1.0f : std::clamp(_t / std::max(duration, 0.001f), 0.0f, 1.0f);
  float e = tools::Tween::EasyOut(k);
  transform().SetPosition(homePosition + (worldPosition - homePosition) * e);
  // The angles are blended as plain numbers, so a turn from 350 to 10 degrees would go the long
  // way round; the two orientations should be written with values close to each other.
  transform().SetEulerAngles(homeOrientation + (worldOrientation - homeOrientation) * e);
  if (k >= 1) {
    // Cleared before the menu is told, so each flight unlocks the camera once.
    _flying = false;
    if (MainMenuUILink* m = menu.Get()) m->UnlockCamera();
  }
}

}  // namespace vardeno::brookmere::data
