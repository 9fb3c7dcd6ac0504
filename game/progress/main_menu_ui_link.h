#pragma once
// The island menu of "1 - Menu": a home view (the title and its buttons), the world view (one
// island per world of the catalogue, in a row the child scrolls by dragging) and the level view
// (one small island per level of the chosen world, with its number, the gift and the friend
// still to meet, and the hero on the level to play next). A tap on a world opens its levels, a
// tap on a level that is not locked writes the selection and starts the puzzle (or the
// introduction the first time) behind the transition curtain. The views can also be driven by
// keys through the scene's FocusNavigation.
#include <limits>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "toolkit/audio/audio_banks.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace vardeno::tools {
class FocusNavigation;
}

namespace vardeno::brookmere::data {

class MenuCameraFlight;

class MainMenuUILink : public engine::Component {
  ENGINE_COMPONENT(MainMenuUILink)
 public:
  enum class EState : int32_t { Lock = 0, World = 1, Level = 2, Loading = 3, Home = 4 };

  static constexpr const char* GAME_SCENE = "2 - Game";
  static constexpr const char* INTRO_SCENE = "3 - Intro";
  static constexpr const char* FLOOR_TAG = "FloorToPaint";

  float limits = 10;
  engine::Ref<engine::GameObject> UI_Back;
  engine::Ref<engine::GameObject> UI_NotOnLevel;
  // The home view's interface, hidden when the world view is entered directly.
  engine::Ref<engine::GameObject> homeCanvas;
  // The home view's start button: where the keyboard focus starts.
  engine::Ref<engine::GameObject> homeStartButton;
  // A panel over the home view (the grown-ups' one): while it shows, the back key closes it
  // instead of leaving, and the keys move among its buttons.
  engine::Ref<engine::GameObject> homePanel;
  engine::Color colorLock{0, 0, 0, 1};
  float fieldOfViewWorld = 10;
  float fieldOfViewLevel = 6;
  engine::Ref<engine::AudioClip> audioFxTouchLevel;
  engine::Ref<engine::AudioClip> audioFxTouchLevelFail;
  tools::DataEnum_SourceBank audioSourceUI;
  tools::DataEnum_ClipBank music;
  std::vector<engine::Ref<engine::GameObject>> numbers;
  engine::Ref<engine::GameObject> zunkaPrefab;
  float timeAudioTransition = 0.5f;
  float timeFloatingAfterDrag = 0.7f;
  float offsetWorldIslandZ = 5;
  float scrollSpeedCoef = 1;
  engine::Vector3 cameraPositionMenu{5, 50, -50};
  engine::Vector3 cameraOrientationMenu{45, 0, 0};
  engine::Ref<engine::Transform> localRoot;

  // The menu has been shown before during this run: it opens on the world view.
  static inline bool _wasLoaded = false;

  // The end of the camera's flight from the home view: the worlds take input.
  void UnlockCamera();
  void BackToMenu();
  void BackToWorld();
  void TargetIsland(int32_t id);
  // Starts the camera's flight from the home view to the worlds (the start button).
  void StartWorlds();
  EState state() const { return __state; }
  void SetState(EState s) { __state = s; }

  int32_t currentWorldID() const { return _currentWorldID; }
  const std::vector<engine::Ref<engine::GameObject>>& worlds() const { return _worlds; }
  const std::vector<engine::Ref<engine::GameObject>>& levels() const { return _levels; }
  const std::vector<engine::Ref<engine::GameObject>>& badges() const { return _numbers; }
  engine::GameObject* heroMarker() const { return _zunkaPrefab.Get(); }
  engine::AudioSource* musicSource() const { return _sourceMusic.Get(); }
  float limitX() const { return _limitX; }
  // The world display has run to its end: islands built (or shown again), placed, focusable.
  bool worldsShown() const { return _worldsShown; }
  engine::Camera* camera() const;
  // The island a child would choose next: the first world with a level still to play, the
  // level carrying the hero marker.
  engine::GameObject* NextWorldIsland() const;
  engine::GameObject* NextLevelIsland() const;

  // After the grown-ups have deleted the progress: the islands, their statuses, the badges and
  // the hero marker are built again from the fresh save, as at launch, without a reload.
  void RebuildFromSave();

  // Shows the home panel and gives its buttons the keys; HideHomePanel gives them back.
  void ShowHomePanel();
  void HideHomePanel();

  // The three taps of the menu, also used by the keys.
  void ResolveClicOnIsland(engine::GameObject* hit);
  void LaunchLevel(engine::GameObject* target);
  void MoveCamera(const engine::Vector2& delta);
  // One step back: closes the grown-ups' panel, leaves a world's levels, leaves the worlds, or
  // quits from the home view. Escape reaches it through the back-key stack once no panel is open.
  void Back();

  // Runs once, when the menu's scene has loaded: locks input, makes "runtime objects" and
  // listens for the progress being deleted.
  void Awake() override;
  // Runs before the first frame: the home view (or the worlds), the islands, badges, music.
  void Start() override;
  // Runs every frame after all updates: back key, taps, drags and the glide.
  void LateUpdate() override;
  // Runs when destroyed: stops listening to scene loads and to the progress being deleted.
  void OnDestroy() override;

 private:
  engine::Routine DisplayWorld();
  engine::Routine DisplayLevel(engine::Ref<engine::GameObject> target);
  engine::Routine Couroutine_BackToWorld();
  engine::Routine MakeBadges();
  // The level view's islands go; the badges and the hero marker wait under "runtime objects".
  void ClearLevelView();
  engine::Routine WinAfter(engine::Ref<engine::GameObject> island, float seconds);
  void ForceCameraWorld();
  void QuickCurtain();
  void MusicSnapshot(const char* name);
  bool IsInputPressUp(engine::Vector2* position);
  bool IsInputDragged(engine::Vector2* delta);
  void ShiftHistory(const engine::Vector2& position);
  void PlayUI(engine::AudioClip* clip) const;
  void TintTree(engine::GameObject* root, const engine::Color& tint);
  void RefreshFocus();
  void OnFocusChanged(engine::GameObject* focused);
  tools::FocusNavigation* focus() const;

  EState __state = EState::Lock;
  int32_t _currentWorldID = -1;
  std::vector<engine::Ref<engine::GameObject>> _worlds;
  std::vector<engine::Ref<engine::GameObject>> _levels;
  std::vector<engine::Ref<engine::GameObject>> _numbers;
  engine::Ref<engine::GameObject> _zunkaPrefab;
  engine::Vector3 _cameraDefaultPosition{0, 0, 0};
  float _limitX = 0;
  float _limitXWorld = 0;
  engine::Vector2 _initialPosition{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  engine::Vector2 _previousMousePosition{0, 0};
  engine::Vector2 _previousMousePosition_0{0, 0};
  float _lastTouch = 0;
  int32_t _aimedLevel = 0;
  bool _worldsShown = false;
  engine::Ref<engine::AudioSource> _sourceMusic;
  engine::RoutineHandle _displayLevel;
  engine::RoutineHandle _displayWorld;
  int _progressDeletedListener = 0;
  int _sceneLoadedListener = 0;
  // A snapshot asked for before the music started; taken when it starts.
  const char* _pendingSnapshot = nullptr;
  int _focusListener = 0;
  std::vector<std::shared_ptr<engine::Material>> _materials;
};

// The camera's own animation of the home view: a still title pose ("MainMenu_idle") and the
// flight down to the worlds (a cut with reduced motion), which ends by unlocking the menu.
class MenuCameraFlight : public engine::Component {
  ENGINE_COMPONENT(MenuCameraFlight)
 public:
  static constexpr const char* IDLE_STATE = "MainMenu_idle";

  engine::Vector3 homePosition{27, 128, -122};
  engine::Vector3 homeOrientation{45.8f, 0, 0};
  engine::Vector3 worldPosition{5, 50, -50};
  engine::Vector3 worldOrientation{45, 0, 0};
  float duration = 1.6f;
  engine::Ref<MainMenuUILink> menu;

  // "MainMenu_idle": the title pose, holding.
  void PlayIdle();
  void PlayFlight();
  bool flying() const { return _flying; }

  // Runs every frame while enabled: moves the camera along the flight.
  void Update() override;

 private:
  bool _flying = false;
  float _t = 0;
};

}  // namespace vardeno::brookmere::data
