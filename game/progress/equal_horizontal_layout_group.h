#pragma once
// An endless horizontal carousel of interface images with the focused one in the middle: its
// children are the elements, each tagged with a costume index. Steps rotate the children's
// order (the loop never ends), slide the row back to rest, tilt the focused element and fade
// the linked background to the focused costume's colour. Two or more costumes are doubled
// so that the loop always has something on both sides.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace vardeno::brookmere {

class EqualHorizontalLayoutGroup : public engine::Component {
  ENGINE_COMPONENT(EqualHorizontalLayoutGroup)

  static constexpr float STEP_SPEED = 4.0f;  // a step lasts 0.25 s

  float maxWidth = 200;
  float angle = -8;
  engine::Ref<engine::Button> ArrowNext;
  engine::Ref<engine::Button> ArrowPrev;
  engine::Ref<engine::Image> backGroundLinked;
  engine::Vector3 positionBackUp{0, 0, 0};
  int32_t indexFocus = 0;
  int32_t index = 0;
  engine::Ref<engine::Transform> previousObject;
  bool isFakeInventory = false;

  void AddElement(engine::GameObject* child, int32_t panoplieID, bool inGame);
  void CheckForFakeInventory();
  void CenterObjectAtIndex(int32_t toFocusOn);
  void Next();
  void Prev();
  int32_t GetPanoplieID() const;
  void MyReset();
  void PostRegeneration();
  void UpdatePosition();
  const std::vector<int32_t>& panopliesID() const { return _panopliesID; }
  int elementCount() const;
  // The element in focus now (hierarchy position n / 2), or none.
  engine::Transform* Focused() const;

  // Runs before the first frame: the first layout.
  void Start() override;
  // Runs when enabled again: the elements are placed again.
  void OnEnable() override;

 private:
  void Layout(bool firstFrame);
  void Step(int direction);
  engine::Routine StepAnimation(engine::Vector3 start);
  static void Tilt(engine::Transform* t, float z);

  std::vector<int32_t> _panopliesID;
  engine::RoutineHandle _step;
  bool _started = false;
};

}  // namespace vardeno::brookmere
