#pragma once
// A button that starts a world at its first level and opens the loading test scene.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "game/progress/world_configuration.h"

namespace vardeno::brookmere::data {

class WorldStartButton : public engine::Component {
  ENGINE_COMPONENT(WorldStartButton)

  static constexpr const char* SCENE_NAME = "TestSceneLoading";

  engine::Ref<WorldConfiguration> worldToPlay;

  // Writes the selection (worldToPlay, level 0, not single-level) and loads the scene
  // through the transition.
  void OnClick();

  // Runs once before the first frame the button is enabled: listens to the button on its object.
  void Start() override;
  // Runs when the component or its object is destroyed: stops listening.
  void OnDestroy() override;

 private:
  engine::Ref<engine::Button> _button;
  int _listener = 0;
};

}  // namespace vardeno::brookmere::data
