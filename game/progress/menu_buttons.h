#pragma once
// Two small components of the menu's screens: LauncherHome leaves the game for the studio's
// launcher, ButtonHome loads a named scene through the curtain (once), from its button or
// from Escape / Backspace.
#include <functional>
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
  // Whether this frame asks to leave by key. Unset: Escape or Backspace went down. A scene
  // whose own keys overlap (the puzzle resets with Backspace and stops a walk with Escape)
  // routes it through its key reader instead.
  std::function<bool()> leaveKeyDown;
  // Runs once, just before the scene change (the puzzle fades its music out).
  std::function<void()> onLeave;

  // Once per scene: loads `scene` through the curtain.
  void LaunchScene();
  // Every frame while not locked: Escape or Backspace launches.
  void Update() override;
};

}  // namespace vardeno::brookmere::data
