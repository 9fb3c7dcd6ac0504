/*
 * Assembles a playable puzzle from engine objects and wires them to one PuzzleManager.
 * BuildPuzzleScene creates the camera and the sea, fills the manager's fields while its root
 * object is inactive, then activates the root and adds the helpers that work beside it. AddSounds
 * turns name, bank and clip triples into recipes on an emitter, and AddKeyBindings routes one more
 * key into the manager. The manager is the meeting point: sea renderer, sounds, splash, materials
 * and callback are all handed to it.
 */
#include "game/puzzle/puzzle_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/puzzle/input_binding.h"
#include "game/puzzle/island_touchables.h"
#include "game/puzzle/sea_boat.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/sound_emitter.h"
#include "toolkit/scenes/back_button.h"

namespace vardeno::brookmere {

namespace {

// The big Return key plays the drawn path like Space and the keypad's Enter.
void AddKeyBindings(engine::GameObject& root, PuzzleManager* puzzle) {
  // The binding carries the Idle state, so Return is meant for the time when no walk is being
  // played.
  auto* bindings = root.AddComponent<InputBindingByPuzzleState>();
  InputBindingByPuzzleState::KeyEvent play;
  play.state = EGameState::Idle;
  play.keys = {engine::EKeyCode::Return};
  // The listener holds a Ref rather than the raw pointer: it is stored in the bindings and may be
  // called after the puzzle is gone, when Get() gives null and the key does nothing.
  engine::Ref<PuzzleManager> target = puzzle;
  play.trigger.AddListener("SetKey", [target] {
    if (PuzzleManager* p = target.Get()) p->SetKey(engine::EKeyCode::Space);
  });
  bindings->events.push_back(std::move(play));
}

}  // namespace

vardeno::tools::SoundEmitter* AddSounds(engine::GameObject* object, std::initializer_list<SoundRecipe> recipes) {
  auto* emitter = object->AddComponent<vardeno::tools::SoundEmitter>();
  for (const SoundRecipe& r : recipes) {
    auto* bank = engine::Resources::Load<vardeno::tools::ClipBank>(r.bank);
    if (!bank) continue;
    vardeno::tools::PlayAudio recipe;
    recipe._name = r.name;
    recipe.play = vardeno::tools::DataEnum_ClipBank(bank, r.clip);
    emitter->resource.push_back(std::move(recipe));
  }
  // The emitter is returned even if every recipe was skipped, so the caller gets an object without
  // sounds rather than null.
  return emitter;
}

PuzzleScene BuildPuzzleScene(const std::shared_ptr<engine::Texture2D>& level, data::LevelImportSettings* settings,
                             data::WorldSettings* world,
                             std::function<void(const std::string&)> onUnplayable) {
  // Only points at the objects made below; letting the struct go destroys nothing.
  PuzzleScene s;
  s.camera = engine::GameObject::Create("Main Camera");
  s.camera->tag = "MainCamera";
  auto* cam = s.camera->AddComponent<engine::Camera>();
  cam->fieldOfView = 40;
  // The camera is 10 units above the floor at -1, so with a 58 degree tilt its centre line meets
  // the floor about 10 / tan(58) = 6.2 units ahead.
  s.camera->transform().SetPosition({0, 9, 0});
  s.camera->transform().SetEulerAngles({58, 0, 0});

  // The puzzle's floor stands at world height -1 (the art is made for it); the sea lies
  // just under the surf of the shore pieces.
  constexpr float FLOOR = -1.0f;
  engine::GameObject* sea = engine::GameObject::Create("Sea");
  sea->AddComponent<engine::MeshFilter>(engine::MeshBuilder::Plane({400, 400}));
  auto seaMaterial = std::make_shared<engine::Material>("Unlit/Color");
  // Without world settings the sea falls back to a fixed blue.
  seaMaterial->SetColor(world ? world->waterColor : engine::Color::FromBytes(40, 120, 220));
  auto* seaRenderer = sea->AddComponent<engine::MeshRenderer>(seaMaterial);
  sea->transform().SetPosition({0, FLOOR - 0.32f, 0});

  engine::GameObject* root = engine::GameObject::Create("Puzzle");
  root->transform().SetPosition({0, FLOOR, 0});
  // Keeps the manager asleep until SetActive(true) below, so that it wakes with level, settings,
  // sounds and materials in place. A new field that it needs on waking must be set between these
  // two calls.
  root->SetActive(false);
  s.puzzle = root->AddComponent<PuzzleManager>();
  s.puzzle->levelTexture = level;
  s.puzzle->importSettings = settings;
  s.puzzle->worldSettings = world;
  s.puzzle->waterRendererBackground = seaRenderer;
  s.puzzle->sounds = AddSounds(engine::GameObject::Create("Puzzle Sounds"), {{"Draw", "Audio/Banks/Path", "draw_1"},
                                                                           {"Undo", "Audio/Banks/Path", "undo"},
                                                                           {"Win", "Audio/Banks/Voices", "win"},
                                                                           {"Lose", "Audio/Banks/Voices", "lose"},
                                                                           {"Key", "Audio/Banks/Puzzle", "pickup_key"},
                                                                           {"Door", "Audio/Banks/Puzzle", "door_open"}});
  s.puzzle->onUnplayable = std::move(onUnplayable);
  // The splash of a finger drawn over the water.
  engine::GameObject* splash = engine::GameObject::Create("Splash");
  auto* splashSound = splash->AddComponent<engine::AudioSource>();
  // The splash object is active from the start, so the source would otherwise sound as soon as the
  // scene opens.
  splashSound->playOnAwake = false;
  splashSound->clip = engine::AudioClip::Load("sounds/splash");
  s.puzzle->sfxWater = splashSound;
  auto floor = std::make_shared<engine::Material>("Unlit/Color");
  // Gets no colour here, unlike the two cursor materials: white for OK and red for KO.
  s.puzzle->baseMaterialFloor = floor;
  s.puzzle->cursorOK = std::make_shared<engine::Material>("Unlit/Color");
  s.puzzle->cursorOK->SetColor(engine::Color(1, 1, 1, 1));
  s.puzzle->cursorKO = std::make_shared<engine::Material>("Unlit/Color");
  s.puzzle->cursorKO->SetColor(engine::Color(1, 0.3f, 0.3f, 1));
  root->SetActive(true);
  root->AddComponent<IslandTouchables>();
  AddKeyBindings(*root, s.puzzle);
  // The puzzle reads Escape itself (it stops the walk): an empty back-key stack must not quit.
  root->AddComponent<vardeno::tools::BackButtonSceneHandler>();
  engine::GameObject::Create("Boat")->AddComponent<SeaBoat>();
  return s;
}

}  // namespace vardeno::brookmere
