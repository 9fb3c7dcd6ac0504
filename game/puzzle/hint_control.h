#pragma once
// The puzzle's hint button and what a tap on it shows: a hand tracing the next cells of a
// shortest winning way on from the drawn path (worked out by the solver at that moment), or
// moving back along the path over the cells to take back, or pointing at the play button when
// the path wins as drawn. After a while without a new cell drawn, the button pulses gently.
// It lives beside the puzzle's control panel and only reads the puzzle.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/puzzle/rules/hint.h"

namespace vardeno::brookmere {

class PuzzleManager;
class UILink;

class HintControl : public engine::Component {
  ENGINE_COMPONENT(HintControl)
 public:
  // Seconds without a new cell drawn before the button pulses.
  static constexpr float PULSE_AFTER = 20.0f;
  // One pulse, in seconds, and how much the face grows at its height.
  static constexpr float PULSE_PERIOD = 1.4f;
  static constexpr float PULSE_GROWTH = 0.08f;
  // Seconds the hand takes from one cell to the next, and how many times it goes over them.
  static constexpr float SECONDS_PER_CELL = 0.5f;
  static constexpr int TRACES = 3;

  PuzzleManager* puzzle = nullptr;
  engine::Ref<engine::Button> button;
  // The button's picture, which pulses (the button's own rectangle stays put).
  engine::Ref<engine::RectTransform> face;
  // The hand, its fingertip at its pivot, and the marks on the cells it shows.
  engine::Ref<engine::RectTransform> hand;
  std::vector<engine::Ref<engine::RectTransform>> stepMarks;
  std::vector<engine::Ref<engine::RectTransform>> eraseMarks;
  // Where the hand points when the path is ready to walk (the play button).
  engine::Ref<engine::RectTransform> playTarget;

  // What a tap on the button does: asks the solver about the drawn path and shows the answer.
  void ShowHint();
  void HideHint();
  bool hintShown() const { return _shown; }
  // The hint shown last.
  const rules::Hint& hint() const { return _hint; }
  // The cells the hand goes over, in order, starting at the path's head (empty for play).
  const std::vector<engine::Vector2Int>& tracedCells() const { return _traced; }
  // The drawn path as the rules see it: the start cell, then every drawn cell to the head.
  std::vector<rules::CellPos> DrawnPath() const;
  bool pulsing() const { return _idleSeconds >= PULSE_AFTER; }
  float secondsWithoutProgress() const { return _idleSeconds; }

  // Runs before the first frame: binds the button.
  void Start() override;
  // Runs every frame: shows the button while the child may draw, counts the time without a
  // new cell, and forgets a hint once the path changes.
  void Update() override;
  // Runs after every frame's updates, once the camera has moved: places the hand and marks.
  void LateUpdate() override;

 private:
  // Screen point (canvas units) of a cell's centre on the island.
  bool CellOnCanvas(engine::Vector2Int cell, engine::Vector2* at) const;
  void Place(engine::RectTransform* rt, engine::Vector2 at) const;
  void HideMarks();
  int PathCount() const;

  rules::Hint _hint;
  bool _shown = false;
  std::vector<engine::Vector2Int> _traced;
  float _shownSeconds = 0;
  float _idleSeconds = 0;
  float _pulseSeconds = 0;
  int _pathCount = -1;
  engine::Vector2 _faceSize{0, 0};
};

// Builds the hint button into the puzzle's control panel (top right, beside the costume button),
// with its hand and marks on the panel's canvas.
HintControl* BuildHintControl(UILink* ui, PuzzleManager* puzzle);

}  // namespace vardeno::brookmere
