#include "app/scene_registry.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "app/demo/engine_demo.h"
#include "app/island_scene.h"
#include "app/menu/menu_scene.h"
#include "app/menu/story_scenes.h"
#include "app/demo/transition_demo.h"
#include "app/house_ads.h"
#include "game/tiles/templates/content_templates.h"
#include "toolkit/scenes/transition_curtain.h"

namespace brookmere::app {

void RegisterAll() {
  vardeno::tools::RegisterTransitionCurtain();
  vardeno::brookmere::content::RegisterContentTemplates();
  RegisterMenuScenes();
  RegisterStoryScenes();
  RegisterIslandScene();
  // Stand-in for the puzzle scene until it is registered by its own builder: the first island.
  if (!engine::SceneManager::IsRegistered("2 - Game")) RegisterIslandSceneAs("2 - Game");
  RegisterEngineDemoScene();
  RegisterTransitionDemoScenes();
  RegisterHouseAds();
}

const char* StartSceneName() { return MENU_SCENE; }

}  // namespace brookmere::app
