/*
 * Handles two ways out of a screen: one chooses its exit from the menu's current state, the other
 * funnels button and key presses into a single locked scene load.
 */
#include "game/progress/menu_buttons.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/progress/main_menu_ui_link.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere::data {

void LauncherHome::GoLauncherHome() {
  if (tools::Transition* transition = tools::Transition::Instance()) engine::Destroy(&transition->gameObject());
  // Cleared before the null check, so the flag resets even when no menu is linked.
  MainMenuUILink::_wasLoaded = false;
  MainMenuUILink* menu = uiLink.Get();
  if (!menu) return;
  // In the Lock, Level and Loading states neither branch runs, so no scene change starts here.
  if (menu->state() == MainMenuUILink::EState::Home) {
    engine::SceneManager::LoadSceneAsync(LAUNCHER_SCENE);
  } else if (menu->state() == MainMenuUILink::EState::World) {
    menu->BackToMenu();
  }
}

void ButtonHome::LaunchScene() {
  if (isLock) return;
  // Set before onLeave and the load, so a repeated tap or key press stops at the guard above.
  isLock = true;
  if (onLeave) onLeave();
  tools::Transition::Instance()->LoadSceneByName_Transition(scene, nullptr, 0, false);
}

void ButtonHome::Update() {
  if (isLock) return;
  const bool leave = leaveKeyDown ? leaveKeyDown()
                                  : engine::Input::GetKeyDown(engine::EKeyCode::Escape) ||
                                        engine::Input::GetKeyDown(engine::EKeyCode::Backspace);
  if (leave) LaunchScene();
}

}  // namespace vardeno::brookmere::data
