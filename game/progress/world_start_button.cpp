/*
 * Start subscribes to the button, a click writes the selection before asking for the scene, and
 * OnDestroy unsubscribes.
 */
#include "game/progress/world_start_button.h"

#include "game/progress/puzzle_settings.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere::data {

void WorldStartButton::OnClick() {
  PuzzleSettings::SelectWorldStart(worldToPlay.Get());
  tools::Transition::Instance()->LoadSceneByName_Transition(SCENE_NAME);
}

void WorldStartButton::Start() {
  _button = GetComponent<engine::Button>();
  if (_button) _listener = _button->onClick.Add([this] { OnClick(); });
}

void WorldStartButton::OnDestroy() {
  // The callback captures this, so it must not outlive the component; 0 means not subscribed.
  if (_button && _listener) _button->onClick.Remove(_listener);
  _listener = 0;
}

}  // namespace vardeno::brookmere::data
