#pragma once
// Keyboard (and switch) navigation of one screen: a set of targets, one of them focused and
// ringed on screen. The arrow keys move the focus to the nearest target in that direction,
// Enter or Space activates it, Escape runs the screen's back action when it has one. Any
// screen fills it with its own targets (islands, buttons) and refills it when its view changes.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"

namespace engine {
class Button;
class Camera;
class RectTransform;
}  // namespace engine

namespace vardeno::tools {

struct FocusTarget {
  // Who the target is; a destroyed or inactive object cannot take the focus.
  engine::Ref<engine::GameObject> object;
  // Where it stands now in screen pixels; none while it cannot be reached.
  std::function<std::optional<engine::Rect>()> screenRect;
  std::function<void()> activate;
  // Targets of one group (a row of islands, a bar of buttons): a move stays inside the focused
  // target's group while the group has a target that way.
  int group = 0;

  // An interface button: its rectangle, and a press as by a pointer (only while interactable).
  static FocusTarget ForButton(engine::Button* button);
  // A scene object seen by a camera: a square of `pixels` around its projected position.
  static FocusTarget ForObject(engine::GameObject* object, engine::Camera* camera, float pixels,
                               std::function<void()> activate);
};

class FocusNavigation : public engine::Component {
  ENGINE_COMPONENT(FocusNavigation)
 public:
  engine::Color ringColor{1.0f, 0.85f, 0.2f, 1};
  float ringPixels = 6;
  int overlayOrder = 900;
  // Draw the ring only once a navigation key was used, so that touch play shows none.
  bool ringAfterKeysOnly = true;
  // Escape; none leaves Escape to whoever else reads it.
  std::function<void()> onBack;
  engine::Event<engine::GameObject*> onFocusChanged;

  // The screen's targets; the focus goes to `initial` (or the first reachable one).
  void SetTargets(std::vector<FocusTarget> targets, engine::GameObject* initial = nullptr);
  void Clear();
  bool Focus(engine::GameObject* object);
  engine::GameObject* focused() const;
  const std::vector<FocusTarget>& targets() const { return _targets; }
  bool ringVisible() const;
  // Moves to the nearest reachable target whose centre lies in that screen direction, in the
  // same group first; false when there is none.
  bool Move(const engine::Vector2& direction);
  // Runs the focused target's action; false when nothing is focused.
  bool Activate();
  // Stops reading keys (while the screen is busy) without losing the targets.
  bool paused = false;

  // Every frame: reads the navigation keys.
  void Update() override;
  // Runs when enabled: starts drawing the ring.
  void OnEnable() override;
  // Runs when disabled or destroyed: stops drawing it.
  void OnDisable() override;

 private:
  int IndexOf(engine::GameObject* object) const;
  int Nearest(const engine::Vector2& origin, const engine::Vector2& direction, int group) const;
  bool Reachable(int index, engine::Rect* rect) const;
  void SetFocused(int index);
  void DrawRing() const;

  std::vector<FocusTarget> _targets;
  int _focused = -1;
  bool _keysUsed = false;
  int _drawer = 0;
};

}  // namespace vardeno::tools
