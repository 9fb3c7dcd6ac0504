/*
 * Stages two wordless stories entirely from code and registers their builders as scenes. A builder
 * sets the camera, lays out the islands, adds the actors and finally the object that ends the
 * story. An actor's whole performance is a list of timed keys handed to its CinematicHop, so
 * nothing here runs per frame. The length given to the CinematicPlayer has to outlast the latest
 * key, or the story would end in the middle of a move.
 */
#include "app/menu/story_scenes.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/menu/menu_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/progress/cinematic_player.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/tiles/world_settings.h"
#include "toolkit/scenes/back_button.h"
#include "toolkit/scenes/scene_components.h"
#include "toolkit/scenes/transition.h"

namespace brookmere::app {

namespace {

using namespace engine;
using vardeno::brookmere::data::CinematicHop;
using vardeno::brookmere::data::CinematicPlayer;
using vardeno::brookmere::data::MainMenuUILink;

const Color SEA{0.36f, 0.74f, 0.89f, 1};
// The y of the hero's and the squirrels' keys; the gifts carry heights of their own.
constexpr float STAND = 0.15f;

// Walks the whole tree under g, g included. Children are visited even when their parent is not a
// floor, so tagged tiles are found at any depth.
void Paint(GameObject* g, const std::shared_ptr<Material>& m) {
  if (g->CompareTag(MainMenuUILink::FLOOR_TAG))
    if (auto* r = g->GetComponent<MeshRenderer>()) r->SetSharedMaterial(m);
  for (auto& c : g->children()) Paint(c.get(), m);
}

// Tilted down by 45 degrees, the camera centres on the ground point as far ahead in z as it is
// high: from {8, 24, -24} that is {8, 0, 0}. Change y and z together to move nearer or farther
// without shifting the view. Inside, engine::Camera is spelt out because this function's own name
// hides it.
void Camera(const Vector3& at, float fieldOfView) {
  GameObject* g = GameObject::Create("Main Camera");
  g->tag = "MainCamera";
  auto* camera = g->AddComponent<engine::Camera>();
  camera->backgroundColor = SEA;
  camera->clearFlags = ECameraClearFlags::SolidColor;
  camera->fieldOfView = fieldOfView;
  g->transform().SetPosition(at);
  g->transform().SetEulerAngles({45, 0, 0});
}

GameObject* Island(int world, const Vector3& at, bool flag) {
  // One material is shared by the islands of both stories and kept until the program ends. The
  // settings are read on the first call only; if they cannot be loaded, a fixed green stands in.
  static std::shared_ptr<Material> floor;
  if (!floor) {
    floor = std::make_shared<Material>("Unlit/Color");
    auto* settings = Resources::Load<vardeno::brookmere::data::WorldSettings>("Worlds/World_01_Settings");
    floor->SetColor(settings ? settings->floorColorCheckerboard_1 : Color(0.6f, 0.86f, 0.43f, 1));
  }
  GameObject* t = Resources::LoadTemplate("Menu/Islands/World_0" + std::to_string(world));
  if (!t) return nullptr;
  GameObject* g = Instantiate(*t);
  g->transform().SetPosition(at);
  Paint(g, floor);
  if (Transform* mark = g->transform().Find("Body/Complete")) mark->gameObject().SetActive(flag);
  return g;
}

GameObject* Actor(const char* templatePath, std::vector<CinematicHop::Key> keys, float scale, float bounce = 0.06f) {
  GameObject* t = Resources::LoadTemplate(templatePath);
  if (!t) return nullptr;
  GameObject* g = Instantiate(*t);
  g->transform().SetLocalScale({scale, scale, scale});
  auto* hop = g->AddComponent<CinematicHop>();
  hop->keys = std::move(keys);
  hop->idleBounce = bounce;
  // Places the actor at its opening key now, so that it does not depend on a first update to leave
  // the template's own position.
  g->transform().SetPosition(hop->PositionAt(0));
  return g;
}

void Player(float seconds, const char* next) {
  GameObject* g = GameObject::Create("Story");
  auto* load = g->AddComponent<vardeno::tools::LoadScene>();
  load->sceneToLoad = next;
  g->AddComponent<CinematicPlayer>()->duration = seconds;
  // The story reads Escape itself (to skip), so the back key must not quit under it.
  g->AddComponent<vardeno::tools::BackButtonSceneHandler>();
}

// Three islands: the hero sets off, meets the squirrel on the second, and together they find a
// gift on the third.
void BuildIntro(Scene&) {
  Camera({8, 24, -24}, 22);
  Island(1, {0, 0, 0}, false);
  Island(2, {8, 0, 0.5f}, false);
  Island(3, {16, 0, 0}, false);
  // The times of the three actors interlock: the hero reaches the second island at 5.5, the
  // squirrel waits there until 6.5 and lands on the third at 9.9, just when the gift starts to
  // rise. The last key, at 11.0, leaves two of the 13 seconds for the closing picture.
  Actor("Menu/HeroMarker",
        {{0, {-0.8f, STAND, -0.4f}, 0},
         {2.5f, {0.8f, STAND, -0.4f}, 0.4f},
         {5.5f, {7.0f, STAND, 0.1f}, 1.6f},
         {9.5f, {15.0f, STAND, -0.4f}, 1.6f},
         {11.0f, {15.6f, STAND, -0.2f}, 0.4f}},
        0.9f);
  Actor("SecondaryCharacters/Ecureuil",
        {{0, {9.2f, STAND, 0.1f}, 0}, {6.5f, {9.2f, STAND, 0.1f}, 0}, {9.9f, {16.6f, STAND, -0.3f}, 1.6f}}, 1.6f,
        0.1f);
  Actor("World_01/Gift", {{0, {16.6f, 0.7f, 0.9f}, 0}, {9.9f, {16.6f, 0.7f, 0.9f}, 0}, {10.6f, {16.6f, 1.6f, 0.9f}, 0.3f}},
        1.4f, 0.12f);
  Player(INTRO_SECONDS, MainMenuUILink::GAME_SCENE);
}

// Every island has its flag; the hero and his friends gather on the middle one and dance.
void BuildEnd(Scene&) {
  Camera({11, 30, -30}, 26);
  for (int w = 1; w <= 5; ++w) Island(w, {static_cast<float>(w - 1) * 5.5f, 0, (w % 2) * 3.0f}, true);
  const Vector3 centre{11, STAND, 0};
  // Builds a dancer's keys: wait at the start place until 2 + phase, be on the ring by 4 + phase,
  // then take a step every 0.9 seconds. The phase also turns the starting angle, which keeps the
  // friends apart. With the largest phase, 0.9, the last of the 12 steps falls at 4.9 + 9.9 =
  // 14.8, just inside the 15 seconds of the scene.
  auto circle = [&](float phase, float radius, float startX, float startZ) {
    std::vector<CinematicHop::Key> keys{{0, {startX, STAND, startZ}, 0}, {2.0f + phase, {startX, STAND, startZ}, 0}};
    for (int i = 0; i < 12; ++i) {
      float a = phase * 2.0f + static_cast<float>(i) * 0.9f;
      keys.push_back({4.0f + phase + static_cast<float>(i) * 0.9f,
                      centre + Vector3(std::cos(a) * radius, 0, std::sin(a) * radius * 0.6f), 0.5f});
    }
    return keys;
  };
  Actor("Menu/HeroMarker", circle(0, 0.3f, 0.5f, 0), 0.9f, 0.12f);
  Actor("SecondaryCharacters/Ecureuil", circle(0.3f, 1.6f, 5.5f, 3.0f), 1.6f, 0.1f);
  Actor("SecondaryCharacters/Ecureuil", circle(0.6f, 1.6f, 16.5f, 3.0f), 1.6f, 0.1f);
  Actor("SecondaryCharacters/Ecureuil", circle(0.9f, 1.6f, 22.0f, 0.0f), 1.6f, 0.1f);
  for (int i = 0; i < 5; ++i) {
    float x = static_cast<float>(i) * 5.5f + 1.2f, z = (i % 2) * 3.0f - 0.6f;
    // A single key keeps the gift in its place; the bounce differs from gift to gift, from 0.15 to
    // 0.27.
    Actor("World_01/GiftOpen", {{0, {x, 0.7f, z}, 0}}, 1.2f, 0.15f + 0.03f * static_cast<float>(i));
  }
  Player(END_SECONDS, MENU_SCENE);
}

}  // namespace

// A name already registered is left as it is, so a second call changes nothing.
void RegisterStoryScenes() {
  if (!SceneManager::IsRegistered(INTRO_SCENE)) SceneManager::Register(INTRO_SCENE, BuildIntro);
  if (!SceneManager::IsRegistered(END_SCENE)) SceneManager::Register(END_SCENE, BuildEnd);
}

}  // namespace brookmere::app
