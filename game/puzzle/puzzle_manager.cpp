// PuzzleManager: scene set-up, the state machine and the end of a walk.
#include "game/puzzle/puzzle_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/progress/progress_rules.h"
#include "game/progress/puzzle_settings.h"
#include "game/progress/ui_link.h"
#include "game/puzzle/text_hash.h"
#include "game/tiles/inventory.h"
#include "game/tiles/key.h"
#include "game/tiles/character.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/start.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

using engine::GameObject;
using engine::Vector2Int;
using engine::Vector3;

// Set in SetUp() and cleared in OnDestroy(), so code that waits across frames has to test it for
// null.
PuzzleManager* PuzzleManager::instance = nullptr;

const char* GameStateName(EGameState s) {
  switch (s) {
    case EGameState::Idle: return "Idle";
    case EGameState::Drawing: return "Drawing";
    case EGameState::Play: return "Play";
    case EGameState::Inventory: return "Inventory";
    case EGameState::Ending: return "Ending";
  }
  // Reached only by a number cast to the enum that matches none of its states.
  return "?";
}

data::WorldSettings* PuzzleManager::WorldSettings() { return data::WorldSettings::Current(); }

// Listeners are called before the state changes: they receive the new state as argument, while
// gameState() still returns the old one. Setting the current state again raises nothing. Win(),
// Lose() and SetInventoryMode() write the field directly and so raise nothing either.
void PuzzleManager::SetGameState(EGameState s) {
  if (s == _gameState) return;
  switchGameState.Invoke(s);
  _gameState = s;
}

std::string PuzzleManager::levelName() const { return levelTexture ? levelTexture->name : std::string(); }

engine::Camera* PuzzleManager::MainCamera() const { return engine::Camera::main(); }

namespace {
// Each colour needs a material of its own: tinting the base directly would recolour everything
// that shares it, and the last of the three colours would win.
std::shared_ptr<engine::Material> FloorCopy(const std::shared_ptr<engine::Material>& base, const engine::Color& c) {
  auto m = base ? std::make_shared<engine::Material>(*base) : std::make_shared<engine::Material>("Standard");
  m->SetColor(c);
  return m;
}
}  // namespace

void PuzzleManager::MakeCursors() {
  auto make = [this](const char* path, const char* name) {
    GameObject* g = nullptr;
    if (GameObject* tmpl = engine::Resources::LoadTemplate(path)) {
      g = engine::Instantiate(*tmpl, &transform());
    } else {
      // A plain flat square just above the floor.
      g = GameObject::Create(name, &transform());
      GameObject* quad = GameObject::Create("Quad", &g->transform());
      quad->AddComponent<engine::MeshFilter>(engine::MeshBuilder::Quad({0.9f, 0.9f}));
      quad->AddComponent<engine::MeshRenderer>();
      quad->transform().SetLocalEulerAngles({90, 0, 0});
      quad->transform().SetLocalPosition({0, 0.03f, 0});
    }
    g->SetActive(false);
    return g;
  };
  cursor = make(CURSOR_TEMPLATE, "Cursor");
  cursorAngle = make(CURSOR_ANGLE_TEMPLATE, "CursorAngle");
  _cursorRenderers.clear();
  // The search has to include inactive objects (true), since both cursors have just been switched
  // off.
  for (GameObject* c : {cursor.Get(), cursorAngle.Get()})
    for (engine::MeshRenderer* r : c->GetComponentsInChildren<engine::MeshRenderer>(true)) _cursorRenderers.emplace_back(r);
}

// Every early return in SetUp() leaves _levelReady false, so this one test covers them all. The
// callback comes last, when set-up has gone as far as it can.
void PuzzleManager::Awake() {
  SetUp();
  if (!_levelReady && onUnplayable)
    onUnplayable(levelTexture ? "the level image " + levelName() + " cannot be imported" : "there is no level image");
}

void PuzzleManager::SetUp() {
  // Otherwise one touch could be read twice, as a touch and as a mouse click.
  if (engine::Input::touchSupported()) engine::Input::SetSimulateMouseWithTouches(false);

  // The hero, from the template given in the scene or the shared hero template.
  CharacterZunka* heroTemplate = zunka.Get();
  if (!heroTemplate)
    if (GameObject* t = engine::Resources::LoadTemplate(HERO_TEMPLATE)) heroTemplate = t->GetComponent<CharacterZunka>();
  // Until here the field held the template; from here on it holds the scene's own hero, or nothing
  // if no template was found. That is why later uses test it.
  zunka = nullptr;
  if (heroTemplate) {
    CharacterZunka* hero = engine::Instantiate(*heroTemplate, &transform());
    hero->gameObject().name = "Zunka";
    zunka = hero;
  }
  MakeCursors();

  _anchor = &transform();
  // Both pointers are set before the level is built, because the tiles reach the controller
  // through ITilePuzzle::current.
  instance = this;
  tile::ITilePuzzle::current = this;
  _soundEmitter = sounds ? sounds.Get() : engine::FindObjectOfType<vardeno::tools::SoundEmitter>();
  _destination.Clear();
  _destinationEvents.Clear();
  _tmpInputs.clear();

  if (!TakeSelection()) return;
  if (!levelTexture || !importSettings || !worldSettings) {
    engine::Log::Error("PuzzleManager: no level image, colour table or world settings to play");
    return;
  }
  std::string worldName = worldSettings ? worldSettings->name : std::string("solo ");
  // The same world and level names give the same seed, so the random draws made while building
  // repeat on every load. It has to come before GenerateLevel().
  engine::Random::InitState(static_cast<int>(TextHash(worldName + " " + levelName())));
  data::WorldSettings::SetCurrent(worldSettings);
  worldSettings->Init();
  // Levels count from 0, so this is the first level of the tutorial world.
  _tutorial = worldSettings->name == TUTORIAL_WORLD && data::PuzzleSettings::currentLevel == 0;

  // Made before the level is generated, because tiles ask for them through FloorMaterial(): cell
  // (2, 4) has an even sum and gets material_1, cell (2, 5) gets material_2.
  material_1 = FloorCopy(baseMaterialFloor, worldSettings->floorColorCheckerboard_1);
  material_2 = FloorCopy(baseMaterialFloor, worldSettings->floorColorCheckerboard_2);
  materialObstacle = FloorCopy(baseMaterialFloor, worldSettings->floorColorObstacle);

  try {
    QuickLoad();
    if (_levelReady) GenerateLevel();
  } catch (const std::exception& e) {
    // A level whose pieces cannot be built cannot be played; the scene stays up.
    engine::Log::Error(std::string("Level cannot be built: ") + e.what());
    _levelReady = false;
  }
  // Past this line the map exists and its level was imported and built, which everything below
  // relies on.
  if (!_levelReady) return;

  Vector3 start = _map->CoordonateToWorldPosition(_map->pathTail()) + characterOffset;
  // Set before ResetLevelData(), which calls the hero's Reset().
  if (zunka) zunka->initialPosition = start;
  InitFollowers(start);
  // The path is reset first, so that the sentinel event is in place before anything reads the
  // list.
  ResetLevelDraw();
  ResetLevelData();
  PlaceSurroundingIslands();
  data::PuzzleSettings::SetSpeedNormal();
  StartSounds();
  if (!isFromSingleLevel) data::progress::RecordPuzzleSetUp(worldID());
}

void PuzzleManager::OnDestroy() {
  StopAmbiance();
  // Another scene's manager may have registered itself before this one is destroyed; its pointers
  // must not be wiped.
  if (instance == this) instance = nullptr;
  if (tile::ITilePuzzle::current == this) tile::ITilePuzzle::current = nullptr;
  _map.reset();
}

void PuzzleManager::QuickLoad() {
  _map = std::make_shared<MapData>(levelTexture->width(), levelTexture->height(), _anchor.Get());
  // The import's result decides whether the level can be played; SetUp() generates nothing when it
  // is false.
  _levelReady = _map->LoadLevel(*levelTexture, *importSettings);
  _molesHole.clear();
  _pathHeadLocation = _pathTailLocation = _map->pathTail();
  doorsQt = _map->doorsQuantity();
  if (engine::Camera* cam = MainCamera()) {
    cam->transform().SetPosition(_map->ComputeCameraPosition(cam->transform()));
    // Kept before FrameCamera() moves the camera, so that ReframeIfResized() can begin again from
    // the same place.
    _cameraStart = cam->transform().position();
    FrameCamera();
  }
  _framedScreen = {engine::Screen::width(), engine::Screen::height()};
}

void PuzzleManager::ReframeIfResized() {
  Vector2Int screen(engine::Screen::width(), engine::Screen::height());
  // A resize during the walk is not lost: the old size stays stored until Update() calls this
  // again in Idle or Drawing.
  if (screen == _framedScreen) return;
  _framedScreen = screen;
  // Framing only moves the camera back: start again from the first position.
  if (engine::Camera* cam = MainCamera()) {
    cam->transform().SetPosition(_cameraStart);
    FrameCamera();
  }
}

// Moves the camera back until four points around the land, one per side, are in view. As it never
// moves forward, the side that needs the most distance decides.
void PuzzleManager::FrameCamera() {
  engine::Camera* cam = MainCamera();
  if (!cam || !_map) return;
  MapLimits l = _map->limits();
  if (l.xMin > l.xMax) return;  // no land
  int xMin = engine::RoundToInt(l.xMin), xMax = engine::RoundToInt(l.xMax);
  int yMin = engine::RoundToInt(l.yMin), yMax = engine::RoundToInt(l.yMax);
  // The middle of the land, to the nearest cell: x from 2 to 10 gives 6. Each side is tested at
  // the middle of its edge, not at its corners.
  Vector2Int c(engine::RoundToInt((l.xMin + l.xMax) * 0.5f), engine::RoundToInt((l.yMin + l.yMax) * 0.5f));
  engine::Transform& t = cam->transform();
  // Framed for the resting field of view, even in the middle of the intro zoom.
  const float animated = cam->fieldOfView;
  if (_restFieldOfView > 0) cam->fieldOfView = _restFieldOfView;
  // Bounded, so a camera that can never see the island does not hang the scene.
  constexpr int MAX_STEPS = 100000;
  // Steps of 0.01 with at most 100000 of them let each point push the camera back by up to 1000
  // units.
  auto back = [&](const Vector3& p, auto outside) {
    for (int i = 0; i < MAX_STEPS && outside(cam->WorldToViewportPoint(p)); ++i)
      t.SetPosition(t.position() - t.forward() * 0.01f);
  };
  // Viewport coordinates run from 0 to 1 across the screen. The margins past the land are 1 unit
  // left and right, 2 at the far edge and 3 at the near one.
  back(_map->CoordonateToWorldPosition(xMin, c.y) + Vector3(-1, 0, 0), [](Vector3 v) { return v.x < 0; });
  back(_map->CoordonateToWorldPosition(xMax, c.y) + Vector3(1, 0, 0), [](Vector3 v) { return v.x > 1; });
  back(_map->CoordonateToWorldPosition(c.x, yMax) + Vector3(0, 0, 2), [](Vector3 v) { return v.y > 1; });
  back(_map->CoordonateToWorldPosition(c.x, yMin) + Vector3(0, 0, -3), [](Vector3 v) { return v.y < 0; });
  // Gives the zoom back the value it was showing, so that a resize causes no jump in the
  // animation.
  cam->fieldOfView = animated;
}

void PuzzleManager::GenerateLevel() {
  _map->ComputeMaskAll();
  _map->InitDraw();
  _map->ApplyFx(*worldSettings);
  _map->RimWater(*worldSettings);
  if (engine::Camera* cam = MainCamera()) cam->backgroundColor = worldSettings->backgroundColor;
  // Only doors that have such an object are kept. QuickLoad() emptied the list, so loading again
  // adds no duplicates.
  for (tile::Door* door : _map->doors)
    if (door && door->keyDoorToWorldColor) _molesHole.push_back(door->keyDoorToWorldColor);
  if (waterRendererBackground && waterRendererBackground->sharedMaterial())
    waterRendererBackground->sharedMaterial()->SetColor(worldSettings->waterColor);
}

void PuzzleManager::ResetLevelDraw() {
  if (!_map) return;
  _map->ResetPaths();
  _destination.Clear();
  _destinationEvents.Clear();
  _pathHeadLocation = _pathTailLocation = _map->pathTail();
  // The sentinel stands for the start cell before any move, with all doors still to open. It keeps
  // the list from being empty, so Win() can read the last event and a drawn path always has a
  // status to start from.
  DestinationEvent sentinel;
  sentinel.eventID = -1;
  sentinel.tileID = _pathTailLocation;
  sentinel.save = GameStatut::Initial(doorsQt);
  _destinationEvents.Add(sentinel);
}

// Puts the hero, the followers, the floors and the speed back but keeps the drawn path;
// ResetLevelDraw() is the one that clears it.
void PuzzleManager::ResetLevelData() {
  data::PuzzleSettings::SetSpeedNormal();
  if (ui) ui->UpdateUISpeed();
  if (zunka) zunka->Reset();
  for (auto& f : _followers)
    if (f) f->Reset();
  if (_map) _map->ResetFloors();
  SetGameState(EGameState::Idle);
  SetNextTimingMole();
}

void PuzzleManager::SetInventoryMode() {
  // The state has to be noted and handed to the inventory before it is overwritten, or closing the
  // inventory would lead back to Inventory.
  inventoryPreviousState = _gameState;
  if (ui && ui->inventory) ui->inventory->SetGameStateOnRelease(_gameState);
  _gameState = EGameState::Inventory;
}

void PuzzleManager::IdleStep() {
  // Two events mean the sentinel and at least one real one. With the sentinel alone the count is
  // 1, and Space does not start a walk.
  if (_destinationEvents.Count() >= 2 &&
      (GetKeyDown(engine::EKeyCode::Space) || GetKeyDown(engine::EKeyCode::KeypadEnter))) {
    // The state is already Play when the routine starts, so the walk never runs under Idle.
    SetGameState(EGameState::Play);
    SendMoleAwayForWalk();
    _resolution = StartRoutine(ResolvePath());
  } else if (GetKeyDown(engine::EKeyCode::Backspace)) {
    ResetLevelDraw();
    SetGameState(EGameState::Idle);
  } else if (IsAdvancePointerClicOverUI() && !IsKeyBoardInput()) {
    // Nothing pressed outside the controls: stay idle.
  } else {
    // Drawing is handled in this same frame, so the input that caused the change is not lost.
    SetGameState(EGameState::Drawing);
    UpdateDrawMode();
  }
}

void PuzzleManager::Update() {
  // While the child draws, a resized window frames the island again; during the walk and the
  // ending the camera is left to them.
  if (_levelReady && (_gameState == EGameState::Idle || _gameState == EGameState::Drawing)) ReframeIfResized();
  if (_levelReady) switch (_gameState) {
      case EGameState::Idle:
        IdleStep();
        // IdleStep() may have just started the walk, so the state is read again: no mole may come
        // up once it is Play.
        if (_gameState == EGameState::Idle || _gameState == EGameState::Drawing) ShowMole();
        break;
      case EGameState::Drawing:
        ShowMole();
        UpdateDrawMode();
        break;
      case EGameState::Play:
        if (GetKeyDown(engine::EKeyCode::Escape) || GetKeyDown(engine::EKeyCode::Backspace)) StopResolution();
        break;
      case EGameState::Inventory:
        // Escape reaches the open inventory through the back-key stack (Inventory::Show).
        break;
      case EGameState::Ending: break;
    }
  // After the state machine, so the hints follow the state this frame ended in and not the one it
  // began with.
  if (_levelReady && _tutorial) TutorialStep();
  // Last, and even when the level is not ready, so that every step of the frame sees the same
  // keys.
  CleanKey();
}

}  // namespace vardeno::brookmere
