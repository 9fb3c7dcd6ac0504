#pragma once
// The controller of the puzzle scene: it builds the level's grid from its image, lets the
// child draw a path (drawing half) and walks and judges it (walking half), once per frame
// through a small state machine. Scene flow (rewards, next level, moles, music) grows on
// this same class.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/input/key_code.h"
#include "engine/audio/audio_source.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/input/touch.h"
#include "game/puzzle/destination_event.h"
#include "game/puzzle/gargabe_list.h"
#include "game/puzzle/map_data.h"
#include "game/progress/ui_link.h"
#include "game/tiles/character.h"
#include "game/tiles/tile_host.h"
#include "game/tiles/key_door_to_world_color.h"
#include "toolkit/audio/sound_emitter.h"

namespace engine {
class Texture2D;
class Material;
class Camera;
}  // namespace engine
namespace vardeno::brookmere::data {
class LevelImportSettings;
class WorldSettings;
}  // namespace vardeno::brookmere::data

namespace vardeno::brookmere {

enum class EGameState : int32_t { Idle = 0, Drawing = 1, Play = 2, Inventory = 3, Ending = 4 };
const char* GameStateName(EGameState s);

class UILink;

class PuzzleManager : public engine::Component, public tile::ITilePuzzle {
  ENGINE_COMPONENT(PuzzleManager)

  static constexpr float TIME_BETWEEN_SAME_INPUT = 0.1f;
  static constexpr float CHARACTER_SPEED = 2.0f;
  static constexpr const char* DEFAULT_TRESOR = "cow-boy_leg";
  static constexpr const char* DEFAULT_FRIEND = "Ecureuil";
  static constexpr const char* HERO_TEMPLATE = "Characters/Zunka";
  static constexpr const char* CURSOR_TEMPLATE = "Puzzle/Cursor";
  static constexpr const char* CURSOR_ANGLE_TEMPLATE = "Puzzle/CursorAngle";

  static PuzzleManager* instance;
  // The running puzzle's world settings.
  static data::WorldSettings* WorldSettings();

  // Scene data.
  std::shared_ptr<engine::Texture2D> levelTexture;
  data::LevelImportSettings* importSettings = nullptr;
  data::WorldSettings* worldSettings = nullptr;
  // Single-level play keeps the scene's image and world (the level selection comes later).
  bool isFromSingleLevel = true;
  // Names of the friends collected in earlier levels (from the player save once it exists).
  std::vector<std::string> collectedFriends;
  std::shared_ptr<engine::Material> baseMaterialFloor;
  std::shared_ptr<engine::Material> material_1;
  std::shared_ptr<engine::Material> material_2;
  std::shared_ptr<engine::Material> materialObstacle;
  std::shared_ptr<engine::Material> cursorOK;
  std::shared_ptr<engine::Material> cursorKO;
  engine::Ref<engine::GameObject> giftReference;
  // Shown when the level is won (may be none).
  engine::Ref<engine::GameObject> uiWin;
  // The sea backdrop, tinted with the world's water colour (may be none).
  engine::Ref<engine::MeshRenderer> waterRendererBackground;
  // The puzzle's own sounds ("Draw", "Undo", "Win", "Lose", "Key", "Door"); else the scene's first emitter.
  engine::Ref<vardeno::tools::SoundEmitter> sounds;
  // The on-screen controls (may be none).
  engine::Ref<UILink> ui;
  // Seconds of every mixer snapshot change.
  float timeAudioTransition = 0.5f;
  // Intro zoom: start factor of the field of view and seconds.
  float fieldOfViewAnimationMaxCoef = 1.2f;
  float animationFieldOfViewDuration = 0.45f;
  // Tutorial hints: how to draw, how to start the walk (may be none).
  engine::Ref<engine::GameObject> tutoDraw;
  engine::Ref<engine::GameObject> tutoPlay;
  static constexpr const char* TUTORIAL_WORLD = "World_01_Settings";
  // The cell the first level's drawing hint leads to.
  static constexpr engine::Vector2Int TUTORIAL_CELL{9, 4};
  bool tutorialRunning() const { return _tutorial; }
  // The music, kept alive across the puzzle's reloads.
  static inline engine::Ref<engine::AudioSource> audioMusic;
  // This scene's ambiance loop: it ends with the scene (each load starts a new one).
  engine::Ref<engine::AudioSource> audioAmbiance;

  // Drawing.
  engine::Ref<engine::GameObject> cursor;
  engine::Ref<engine::GameObject> cursorAngle;
  int32_t touchID = -1;
  // Splash and its sound over water (scene data, may be none).
  engine::Ref<engine::ParticleSystem> fxWater;
  engine::Ref<engine::AudioSource> sfxWater;
  float fxWaterDelay = 0.1f;

  // Walk.
  engine::Ref<CharacterZunka> zunka;
  int32_t iPath = 0;
  float localPositionZunka = 0;
  float currentNodeLength = 0;
  engine::Vector3 characterOffset{0, 0.11f, 0.1f};

  engine::Event<EGameState> switchGameState;

  // State.
  EGameState gameState() const { return _gameState; }
  void SetGameState(EGameState s);
  std::string levelName() const;
  MapData* map() const { return _map.get(); }

  // Flow (the part the drawing and the walk need).
  void QuickLoad();
  void GenerateLevel();
  void ResetLevelDraw();
  void ResetLevelData();
  // Enters the inventory state without a word; the inventory restores the state it found.
  void SetInventoryMode();
  EGameState inventoryPreviousState = EGameState::Idle;
  engine::Routine Win();
  engine::Routine Lose(bool isQuick);
  // ResetLevelData behind the curtain closing and opening again.
  engine::Routine ResetLevelTransition();
  // Prepares leaving the scene: normal time, the music fades out.
  void OnExitToMenu();
  // The world and level ids of the selection (world play).
  int32_t worldID() const;
  int32_t levelID() const;
  bool IsTresorAvailable() const;
  std::string UnQueueTresor() const;
  bool IsFriendAvailable() const;
  std::string UnQueueFriend() const;
  // False when the level image could not be imported.
  bool levelReady() const { return _levelReady; }

  // Drawing.
  bool Draw(engine::Vector2Int currentPosition, engine::Vector2Int previousPosition, engine::Vector2 rawCursorPosition);
  void UpdatePathAndEventLimits(tile::ITile* from, tile::ITile* to);
  void UpdateCursorPosition(engine::Vector2Int cursorPosition, engine::Vector2Int lastPosition);
  void SetActiveCursorMaterial(const std::shared_ptr<engine::Material>& material);
  engine::Vector2Int InputWorldPosition();
  // The hero stands on his cell but is drawn over the row behind it: a press on his figure
  // is a press on his cell.
  bool IsPressOnHero(engine::Vector2 screenPoint) const;
  static constexpr float HERO_FIGURE_HEIGHT = 0.9f;
  static constexpr float HERO_FIGURE_HALF_WIDTH = 0.35f;
  engine::Vector2 InputWorldPositionRaw();
  engine::Vector2 InputWorldPosition(engine::Vector2 input, bool raw);
  void SetKey(engine::EKeyCode key);
  bool GetKeyDown(engine::EKeyCode key);
  void CleanKey();
  bool IsKeyBoardInput();
  bool IsAdvancePointerClicOverUI();
  engine::ETouchPhase EasyInputPhase() const;
  void UpdateDrawMode();
  const GargabeList<engine::Vector3>& destination() const { return _destination; }
  const GargabeList<DestinationEvent>& destinationEvents() const { return _destinationEvents; }
  engine::Vector2Int pathHead() const { return _pathHeadLocation; }
  engine::Vector2Int pathTail() const { return _pathTailLocation; }

  // Walk.
  engine::Routine ResolvePath();
  float MoveTeam(float deltaTime) override;
  void StopResolution();
  void InitFollowers(const engine::Vector3& start);
  void AddFollower(Character* follower) override;
  void RemoveFollower(Character* follower) override;
  int followerCount() const override { return static_cast<int>(_followers.size()); }
  Character* GetFirstFriend() const override;
  const std::vector<engine::Ref<Character>>& followers() const { return _followers; }
  void Character_SetTrigger(std::string_view trigger, int who) override;
  void Character_ResetTrigger(std::string_view trigger, int who) override;

  // What the tiles ask of the controller.
  CharacterZunka* Hero() const override { return zunka.Get(); }
  std::shared_ptr<engine::Material> FloorMaterial(int x, int y) const override {
    return (x + y) % 2 == 0 ? material_1 : material_2;
  }
  std::shared_ptr<engine::Material> ObstacleMaterial() const override { return materialObstacle; }
  engine::Transform& PuzzleTransform() override { return transform(); }
  void SetGiftReference(engine::GameObject* gift) override { giftReference = gift; }
  bool isWalking() const { return _resolution.IsRunning(); }

  // Moles: bounds of the delay before the next one, in seconds.
  float timeMinBeforeAppear = 15;
  float timeMaxBeforeAppear = 30;
  void SetNextTimingMole();
  void ShowMole();
  void HitMole();
  float nextTimingMoleAppear() const { return _nextTimingMoleAppear; }
  KeyDoorToWorldColor* currentMole() const { return _currentMole.Get(); }
  const std::vector<engine::Ref<KeyDoorToWorldColor>>& molesHole() const { return _molesHole; }
  // The back key in the inventory (the open inventory's entry on the back-key stack): it
  // closes, and the next mole comes sooner. Nothing in any other state.
  void CloseInventoryByKey();

  // Called at the end of the wake when the level cannot be played, with the reason.
  std::function<void(const std::string&)> onUnplayable;
  // Called after every event is judged on the walk (tools print it); cell, judgement.
  std::function<void(const DestinationEvent&, EGameStatut)> onEventJudged;

  // Runs once when the scene object wakes: builds and dresses the level and the cast.
  void Awake() override;
  // Runs before the first frame, after every object woke: the intro zoom.
  void Start() override;
  // Runs every frame: the state machine, then the injected keys move on.
  void Update() override;
  // Runs when the controller is destroyed with its scene: forgets the grid and itself.
  void OnDestroy() override;

 private:
  engine::Camera* MainCamera() const;
  void MakeCursors();
  void FrameCamera();
  // Runs in Update: frames the island again when the screen size changed since it was framed.
  void ReframeIfResized();
  void IdleStep();
  // Wake steps that read the level selection and the save; false when nothing can be played.
  bool TakeSelection();
  void SetUp();
  void StartSounds();
  // Runs when the controller is destroyed: the ambiance loop stops and its source goes back.
  void StopAmbiance();
  // Decoration: up to five of the world's islands around the level's island.
  void PlaceSurroundingIslands();
  // A walk starts: a showing mole leaves and no other comes until the next reset.
  void SendMoleAwayForWalk();
  void PlaySound(const char* clip);
  // A key picked up or a door opened on the walk is heard.
  void PlayEventSound(const GameStatut& before, const GameStatut& after);
  engine::Routine IntroZoom();
  // Every frame on the first level of the first world: which hint shows.
  void TutorialStep();
  bool _tutorial = false;
  // The loss's moment of sadness before the curtain (also after a stopped walk).
  static constexpr float QUICK_LOSS_BEAT = 0.5f;

  std::shared_ptr<MapData> _map;
  engine::Ref<engine::Transform> _anchor;
  int32_t doorsQt = 0;
  EGameState _gameState = EGameState::Idle;
  bool _levelReady = false;
  // Where framing starts, and the screen size the island was last framed for.
  engine::Vector3 _cameraStart{0, 0, 0};
  // The field of view the intro zoom comes back to, while it runs (0 otherwise).
  float _restFieldOfView = 0;
  engine::Vector2Int _framedScreen{0, 0};

  // Drawing.
  engine::Vector2Int _pathHeadLocation{0, 0};
  engine::Vector2Int _pathTailLocation{0, 0};
  engine::Vector2Int _lastCursorPosition{-1, -1};
  engine::Vector2 _previousRaw{0, 0};
  GargabeList<engine::Vector3> _destination;
  GargabeList<DestinationEvent> _destinationEvents;
  std::vector<engine::EKeyCode> _fakeInputs;
  bool _hasFakeInputs = false;
  std::vector<engine::EKeyCode> _tmpInputs;
  // When each key was last accepted.
  std::map<engine::EKeyCode, double> _lastTimeByKey;
  bool _keyboardThisFrame = false;
  std::vector<engine::Ref<engine::MeshRenderer>> _cursorRenderers;
  engine::Ref<vardeno::tools::SoundEmitter> _soundEmitter;
  double _lastFxEmission = -1000;
  engine::Vector3 _lastEmissionWaterPosition{0, 0, 0};

  // Moles.
  std::vector<engine::Ref<KeyDoorToWorldColor>> _molesHole;
  engine::Ref<KeyDoorToWorldColor> _currentMole;
  float _nextTimingMoleAppear = 0;

  // Walk.
  std::vector<engine::Ref<Character>> _followers;
  engine::RoutineHandle _resolution;
};

}  // namespace vardeno::brookmere
