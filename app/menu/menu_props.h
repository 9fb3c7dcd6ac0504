#pragma once
// The props standing on the menu's world islands (trees, bushes, stones) react to a finger
// through the toolkit's touch layer: they wobble, puff and play the touch sound, once per
// touch. A tap on a prop stays with the prop; the island's ground opens the world.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/puzzle/island_touchables.h"

namespace brookmere::app {

class MenuTouchables : public engine::Component {
  ENGINE_COMPONENT(MenuTouchables)
 public:
  engine::Ref<vardeno::brookmere::data::MainMenuUILink> menu;
  engine::Ref<vardeno::brookmere::IslandTouchables> touchables;

  // The islands whose props have been dressed.
  const std::vector<engine::Ref<engine::GameObject>>& dressed() const { return _dressed; }

  // Runs every frame: dresses the props of world islands made since the last frame (the menu
  // builds its islands over its first frames, and may build them again).
  void Update() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> _dressed;
};

}  // namespace brookmere::app
