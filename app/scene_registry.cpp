/*
 * Gathers the game's registrations in one call and prepares the launch of the menu. RegisterAll
 * has to run before a scene is started by name, while PlanFirstFrame only fills in hooks on the
 * platform's configuration, for the platform to call later.
 */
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

void PlanFirstFrame(const std::string& scene, engine::PlatformConfig* config) {
  if (scene != MENU_SCENE) return;
  // Without a window there is no driver to wait for, so the pictures are fetched here and no hooks
  // are set.
  if (config->headless) {
    engine::Texture2D::Prefetch(MenuPictures());
    return;
  }
  engine::Texture2D::QueuePrefetch(MenuPictures());
  // The hooks capture nothing, so they may safely outlive this call.
  config->onceDriverLoaded = [] { engine::Texture2D::DecodePrefetched(); };
  config->whileDriverLoads = [] { LoadMenuSounds(); };
}

}  // namespace brookmere::app
