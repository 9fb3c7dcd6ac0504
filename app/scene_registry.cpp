#include "app/scene_registry.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "app/demo/engine_demo.h"
#include "app/demo/transition_demo.h"
#include "game/tiles/templates/content_templates.h"
#include "toolkit/scenes/transition_curtain.h"

namespace brookmere::app {

void RegisterAll() {
  vardeno::tools::RegisterTransitionCurtain();
  vardeno::brookmere::content::RegisterContentTemplates();
  RegisterEngineDemoScene();
  RegisterTransitionDemoScenes();
  // Until the game's own scenes exist, the game starts on an empty island scene.
  if (!engine::SceneManager::IsRegistered("Boot"))
    engine::SceneManager::Register("Boot", [](engine::Scene&) { engine::GameObject::Create("Boot"); });
}

const char* StartSceneName() { return "Boot"; }

}  // namespace brookmere::app
