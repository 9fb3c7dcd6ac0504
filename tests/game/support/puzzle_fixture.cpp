#include "tests/game/support/puzzle_fixture.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/move_keys.h"
#include "game/tiles/character.h"
#include "game/tiles/key_door_to_world_color.h"
#include "game/tiles/level_map.h"

namespace puzzletest {

using engine::Color;
using engine::GameObject;

namespace {

// Every state is entered from any other by the trigger of the same name, so tests can tell by the
// state's name what a character was asked to do. PickUp and Throw last 0.5 s, call AnimationSync
// halfway at 0.25 s, and then fall back to Idle without a trigger.
const char* CAST_CONTROLLER = R"({
  "parameters": [ {"name":"Idle","type":"Trigger"}, {"name":"Run","type":"Trigger"}, {"name":"Win","type":"Trigger"},
                  {"name":"Sad","type":"Trigger"}, {"name":"PickUp","type":"Trigger"}, {"name":"Throw","type":"Trigger"},
                  {"name":"Fly","type":"Trigger"}, {"name":"Landing","type":"Trigger"}, {"name":"Carry","type":"Bool"} ],
  "clips": { "loop": { "length": 1, "loop": true },
             "take": { "length": 0.5, "events": [ { "time": 0.25, "function": "AnimationSync" } ] } },
  "defaultState": "Idle",
  "states": [ { "name": "Idle", "clip": "loop" }, { "name": "Run", "clip": "loop" }, { "name": "Win", "clip": "loop" },
              { "name": "Sad", "clip": "loop" }, { "name": "Fly", "clip": "loop" }, { "name": "Landing", "clip": "loop" },
              { "name": "PickUp", "clip": "take", "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] },
              { "name": "Throw", "clip": "take", "transitions": [ { "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] } ],
  "anyState": [ { "to": "Idle", "conditions": [{"parameter":"Idle"}] }, { "to": "Run", "conditions": [{"parameter":"Run"}] },
                { "to": "Win", "conditions": [{"parameter":"Win"}] }, { "to": "Sad", "conditions": [{"parameter":"Sad"}] },
                { "to": "PickUp", "conditions": [{"parameter":"PickUp"}] }, { "to": "Throw", "conditions": [{"parameter":"Throw"}] },
                { "to": "Fly", "conditions": [{"parameter":"Fly"}] }, { "to": "Landing", "conditions": [{"parameter":"Landing"}] } ] })";

// Parsed on first use and kept until the program ends, so all characters of all tests share one
// controller. The static keeps ownership; callers get a plain pointer they must not delete.
engine::AnimatorController* CastController() {
  static std::unique_ptr<engine::AnimatorController> c = engine::AnimatorController::FromJsonText(CAST_CONTROLLER, "Cast");
  return c.get();
}

GameObject* Piece(const char* name) {
  GameObject* g = GameObject::Create(name);
  g->AddComponent<engine::MeshRenderer>();
  return g;
}

// Keys and doors share one shape: three named child sprites under a root. The colouring component
// is added last, when the children already exist.
GameObject* KeyOrDoor(const char* name) {
  GameObject* g = GameObject::Create(name);
  for (const char* part : {"Floor", "Ground", "Shadow"}) {
    GameObject* p = GameObject::Create(part, &g->transform());
    p->AddComponent<engine::SpriteRenderer>();
  }
  g->AddComponent<bm::KeyDoorToWorldColor>();
  return g;
}

// The anchors take their names from the character classes, so renaming a constant there needs no
// change here. They are created after the component, so C cannot find them while it is being
// added. Only the hero gets the second anchor.
template <class C>
GameObject* Cast(const char* name) {
  GameObject* g = GameObject::Create(name);
  auto* a = g->AddComponent<engine::Animator>();
  a->runtimeAnimatorController = CastController();
  g->AddComponent<C>();
  GameObject::Create(bm::Character::GIFT_ANCHOR_NAME, &g->transform());
  if constexpr (std::is_same_v<C, bm::CharacterZunka>) GameObject::Create(bm::CharacterZunka::ANCHOR_NAME, &g->transform());
  return g;
}

// Points are offsets from the centre of a cell one unit wide, so 0.5 is its edge. The event is an
// index into these points.
bm::data::PathData Road(const char* tmpl, std::vector<engine::Vector3> pts, int event) {
  bm::data::PathData p;
  p.meshTemplate = bm::data::TemplateRef(tmpl);
  p.path = std::move(pts);
  p.pathIDToPlayEvent = event;
  return p;
}

}  // namespace

// Called by SetUp and again by MakeWorld, so a started test registers each name twice and
// registration has to bear repetition.
void RegisterTemplates() {
  using engine::Resources;
  Resources::RegisterTemplate("Test/Terrain", [] {
    GameObject* g = Piece("Terrain");
    GameObject* face = GameObject::Create("Floor", &g->transform());
    face->AddComponent<engine::MeshRenderer>();
    return g;
  });
  for (const char* name : {"RoadBegin", "RoadStart", "RoadEnd", "RoadStraight", "RoadCurve", "RoadCurveKey", "Obstacle",
                           "Shore"}) {
    std::string n = name;
    // The lambda keeps its own copy of the name, because it runs long after this loop has ended.
    // Only names that begin with Road get a collider; the obstacle and the shore stay without one.
    Resources::RegisterTemplate("Test/" + n, [n] {
      GameObject* g = Piece(n.c_str());
      // Path pieces cover their cell: props under them hide.
      if (n.rfind("Road", 0) == 0) g->AddComponent<engine::BoxCollider>()->size = {1, 0.02f, 1};
      return g;
    });
  }
  Resources::RegisterTemplate(bm::PuzzleManager::CURSOR_TEMPLATE, [] { return Piece("Cursor"); });
  Resources::RegisterTemplate(bm::PuzzleManager::CURSOR_ANGLE_TEMPLATE, [] { return Piece("CursorAngle"); });
  Resources::RegisterTemplate("Test/Key", [] { return KeyOrDoor("Key"); });
  Resources::RegisterTemplate("Test/Door", [] { return KeyOrDoor("Door"); });
  // The shadow must be a child with this name, since the treasure test looks it up to see it
  // hidden.
  Resources::RegisterTemplate("Test/Gift", [] {
    GameObject* g = GameObject::Create("Gift");
    GameObject::Create("Shadow", &g->transform());
    return g;
  });
  Resources::RegisterTemplate(bm::PuzzleManager::HERO_TEMPLATE, [] { return Cast<bm::CharacterZunka>("Zunka"); });
  Resources::RegisterTemplate("SecondaryCharacters/Ecureuil", [] { return Cast<bm::Character>("Ecureuil"); });
  Resources::RegisterTemplate("SecondaryCharacters/Lapin", [] { return Cast<bm::Character>("Lapin"); });
}

// No two entries share a colour, so each pixel of a painted level has one meaning; a new entry
// must keep to that. Each call builds a separate instance with the same contents.
bm::data::LevelImportSettings* MakeImportSettings() {
  auto* s = engine::Resources::CreateInstance<bm::data::LevelImportSettings>();
  s->name = "ImportsSettings";
  s->Read(nlohmann::json::parse(R"({
    "water": "#1E64FF", "ground": "#F0DC96", "start": "#FF2828", "path": "#C8A064",
    "obstacles": ["#3C3C3C", "#1E5A1E"], "hill": "#A05A14", "tresor": "#FF00FF", "friend": "#FF8C00",
    "keysPosition": [ { "key": "#E61E1E", "door": "#780A0A" }, { "key": "#FFDC00", "door": "#8C7800" },
                      { "key": "#28C828", "door": "#0A640A" }, { "key": "#00D2D2", "door": "#006E6E" },
                      { "key": "#963CE6", "door": "#46146E" }, { "key": "#FF6EB4", "door": "#8C325A" } ],
    "keyworldColor": { "key": "#FFFFFF", "door": "#141414" },
    "keysShape": [ { "keyName": "Circle", "colorCode": "#B4B4FF" }, { "keyName": "Diamon", "colorCode": "#B4FFB4" },
                   { "keyName": "Oval", "colorCode": "#FFB4B4" }, { "keyName": "Rectangle", "colorCode": "#FFFFB4" },
                   { "keyName": "Square", "colorCode": "#B4FFFF" }, { "keyName": "Star", "colorCode": "#FFB4FF" } ] })"));
  return s;
}

// Paints with a fresh copy of the same colour table that Start hands to the puzzle, so what is
// painted is read back with the same meaning. A level that cannot be painted throws with the
// painter's reason, which stops the test at once.
std::shared_ptr<engine::Texture2D> Paint(const std::vector<std::string>& rows, const std::vector<bm::EKey>& legend,
                                         const std::string& name) {
  std::string error;
  auto tex = bm::PaintLevelImage(rows, legend, *MakeImportSettings(), &error, true);
  if (!tex) throw std::runtime_error("cannot paint the test level: " + error);
  tex->name = name;
  return tex;
}

bm::data::WorldSettings* MakeWorld() {
  RegisterTemplates();
  auto* w = engine::Resources::CreateInstance<bm::data::WorldSettings>();
  w->name = "Test_World";
  w->meshsTerrain.push_back({bm::data::TemplateRef("Test/Terrain"), bm::EOrientation::Alone});
  // One entry for each key shape, all with the same two templates, so any shape in a legend can be
  // built.
  for (int k = 0; k < bm::KEY_SHAPE_COUNT; ++k)
    w->meshsKeys.push_back({bm::data::TemplateRef("Test/Door"), bm::data::TemplateRef("Test/Key"), static_cast<bm::EKey>(k)});
  w->floorColor = Color::FromBytes(250, 200, 40);
  w->groundColor = Color::FromBytes(90, 60, 30);
  w->roadBegin = Road("Test/RoadBegin", {{0, 0, 0}}, 0);
  // Only one direction of each piece is given. The start runs from the centre to the north edge,
  // 0.5 long, and the end comes back from that edge to the centre, where its event, point 1, is
  // also its last point.
  w->roadStartNorth = Road("Test/RoadStart", {{0, 0, 0}, {0, 0, 0.5f}}, 0);
  w->roadEndNorth = Road("Test/RoadEnd", {{0, 0, 0.5f}, {0, 0, 0}}, 1);
  w->roadStraightVertical = Road("Test/RoadStraight", {{0, 0, -0.5f}, {0, 0, 0}, {0, 0, 0.5f}}, 1);
  // Both curves go from the south edge to the east edge with the event at the bend. The key
  // version bends at 0.3 instead of 0.15, further out towards the corner.
  w->roadCurveSouthEast = Road("Test/RoadCurve", {{0, 0, -0.5f}, {0.15f, 0, -0.15f}, {0.5f, 0, 0}}, 1);
  w->roadCurveSouthEastKey = Road("Test/RoadCurveKey", {{0, 0, -0.5f}, {0.3f, 0, -0.3f}, {0.5f, 0, 0}}, 1);
  // All twelve shore pieces share one template: the tests need a shore to be there, not to look
  // right.
  for (auto* t : {&w->waterNorth, &w->waterSouth, &w->waterEast, &w->waterWest, &w->waterNorthWest, &w->waterSouthWest,
                  &w->waterNorthEast, &w->waterSouthEast, &w->waterVertical, &w->waterHorizontal, &w->waterThree,
                  &w->waterAll})
    *t = bm::data::TemplateRef("Test/Shore");
  w->obstacles.emplace_back("Test/Obstacle");
  w->gift = bm::data::TemplateRef("Test/Gift");
  return w;
}

void PuzzleTest::SetUp() {
  EngineTest::SetUp();
  engine::Input::Install();
  // A fixed size keeps the camera framing, and so the pixels that ScreenPointOf gives, the same in
  // each test.
  engine::Screen::SetResolution(800, 600);
  RegisterTemplates();
}

// The current world is a static setting that would outlast the test, so it is cleared before the
// engine goes down. pm is only dropped, not deleted, because the engine's object owns the
// component.
void PuzzleTest::TearDown() {
  pm = nullptr;
  bm::data::WorldSettings::SetCurrent(nullptr);
  EngineTest::TearDown();
}

bm::PuzzleManager* PuzzleTest::Start(const std::vector<std::string>& rows, const std::vector<bm::EKey>& legend,
                                     const std::vector<std::string>& collectedFriends) {
  settings = MakeImportSettings();
  world = MakeWorld();
  // The last chance to change the world: the puzzle gets it below and lays out the level from it.
  if (tweakWorld) tweakWorld(*world);
  GameObject* camObject = GameObject::Create("Main Camera");
  // Camera::main finds the camera by this tag, and both the framing and ScreenPointOf depend on
  // it.
  camObject->tag = "MainCamera";
  camObject->AddComponent<engine::Camera>();
  camObject->transform().SetPosition({0, 8, 0});
  camObject->transform().SetEulerAngles({60, 0, 0});

  GameObject* g = GameObject::Create("Puzzle");
  // Kept inactive until the fields below are set, so the manager does not start without a level,
  // settings or world.
  g->SetActive(false);
  pm = g->AddComponent<bm::PuzzleManager>();
  pm->levelTexture = Paint(rows, legend);
  pm->importSettings = settings;
  pm->worldSettings = world;
  pm->collectedFriends = collectedFriends;
  // Keeps each judged cell with its verdict, in order, so the last entry is the outcome of the
  // walk.
  pm->onEventJudged = [this](const bm::DestinationEvent& e, bm::EGameStatut s) { judged.emplace_back(e.tileID, s); };
  g->SetActive(true);
  Frames(1);
  return pm;
}

// A press takes eight frames, one with the key down and seven after its release, so three moves
// cost 24 frames. Tests that need to look at the frame of the press itself queue their own events.
void PuzzleTest::PressKey(engine::EKeyCode key) {
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(key));
  Frames(1);
  engine::Input::QueueEvent(engine::InputEvent::KeyUp(key));
  Frames(7);
}

void PuzzleTest::Moves(const std::string& moves) {
  for (char c : moves) PressKey(vardeno::brookmere::ArrowForMove(c));
}

// Takes fractions of a cell as well as whole ones and gives the pixel for the camera's present
// place, so it must be asked again after the camera moves.
engine::Vector2 PuzzleTest::ScreenPointOf(engine::Vector2 cell) const {
  engine::Vector3 w = pm->map()->CoordonateToWorldPosition(cell);
  engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
  return {s.x, s.y};
}

void PuzzleTest::DragCells(const std::vector<engine::Vector2Int>& cells) {
  // The first and last cells are read below, so an empty list has to leave here.
  if (cells.empty()) return;
  auto at = [&](engine::Vector2Int c) { return ScreenPointOf(engine::Vector2(c)); };
  // The pointer is moved there before the button goes down, so the press does not happen at its
  // old place.
  engine::Input::QueueEvent(engine::InputEvent::MouseMove(at(cells[0])));
  engine::Input::QueueEvent(engine::InputEvent::MouseDown(0, at(cells[0])));
  Frames(1);
  for (size_t i = 1; i < cells.size(); ++i) {
    // Each cell gets its own frame; moves queued together could be seen as one jump to the last
    // cell.
    engine::Input::QueueEvent(engine::InputEvent::MouseMove(at(cells[i])));
    Frames(1);
  }
  engine::Input::QueueEvent(engine::InputEvent::MouseUp(0, at(cells.back())));
  Frames(2);
}

// Runs frames until nobody walks and the state is no longer Play, so it may return in Ending,
// before a loss has been reset. It gives the number of frames run; a result equal to maxFrames can
// mean that the walk was still going on.
int PuzzleTest::PlayToEnd(int maxFrames) {
  int n = 0;
  while (n < maxFrames && (pm->isWalking() || pm->gameState() == bm::EGameState::Play)) {
    Frames(1);
    ++n;
  }
  return n;
}

std::vector<engine::Vector2Int> PuzzleTest::PathCells() const {
  std::vector<engine::Vector2Int> out;
  const auto& ev = pm->destinationEvents();
  // Entry 0 is left out: the start cell is entry 1, so a path of one step gives two cells. With no
  // path drawn the loop does not run and the list is empty.
  for (int i = 1; i < ev.Count(); ++i) out.push_back(ev[i].tileID);
  return out;
}

}  // namespace puzzletest
