#include "app/scene_registry.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "app/demo/engine_demo.h"
#include "app/island_scene.h"
#include "app/menu/menu_scene.h"
#include "app/menu/story_scenes.h"
#include "app/demo/transition_demo.h"
#include "game/progress/grownups_screen.h"
#include "app/house_ads.h"
#include "game/puzzle/game_scene.h"
#include "game/tiles/templates/content_templates.h"
#include "toolkit/scenes/transition_curtain.h"

namespace brookmere::app {

void RegisterAll() {
  vardeno::tools::RegisterTransitionCurtain();
  vardeno::brookmere::content::RegisterContentTemplates();
  RegisterMenuScenes();
  RegisterStoryScenes();
  RegisterIslandScene();
  vardeno::brookmere::RegisterGameScene();
  RegisterEngineDemoScene();
  RegisterTransitionDemoScenes();
  vardeno::brookmere::RegisterGrownUpsScene();
  RegisterHouseAds();
}

const char* StartSceneName() { return MENU_SCENE; }

void PrefetchFirstPictures(const std::string& scene) {
  if (scene == MENU_SCENE) engine::Texture2D::Prefetch(MenuPictures());
}

void LoadFirstFiles(const std::string& scene) {
  if (scene == MENU_SCENE) LoadMenuFiles();
}

}  // namespace brookmere::app
