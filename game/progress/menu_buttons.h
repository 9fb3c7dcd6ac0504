#pragma once
// Two small components of the menu's screens: LauncherHome leaves the game for the studio's
// launcher, ButtonHome loads a named scene through the curtain (once), from its button or
// from Escape / Backspace.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vardeno::brookmere::data {

class MainMenuUILink;

class LauncherHome : public engine::Component {
  ENGINE_COMPONENT(LauncherHome)
 public:
  static constexpr const char* LAUNCHER_SCENE = "Menu_scene";

  engine::Ref<MainMenuUILink> uiLink;

  // Drops the curtain, forgets that the menu was shown; from the home view loads the
  // launcher scene at once, from the world view goes back to the home view.
  void GoLauncherHome();
};

class ButtonHome : public engine::Component {
  ENGINE_COMPONENT(ButtonHome)
 public:
  std::string scene;
  bool isLock = false;

  // Once per scene: loads `scene` through the curtain.
  void LaunchScene();
  // Every frame while not locked: Escape or Backspace launches.
  void Update() override;
};

}  // namespace vardeno::brookmere::data
