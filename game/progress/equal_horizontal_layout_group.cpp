/*
 * Runs a looping row by reordering its children, with the child at position n / 2 in focus. The
 * costume ID list keeps its original order while the children rotate, and index follows the
 * focused entry in it. Elements and indexFocus must be set before the layout, which rotates the
 * children to match them. A step reorders the children at once and shifts the whole row to make up
 * for it; a routine then slides the row back to rest.
 */
#include "game/progress/equal_horizontal_layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/tiles/costume_settings.h"
#include "toolkit/motion/tween.h"

namespace vardeno::brookmere {

namespace {

// Interface elements are placed by their layout rectangle, anything else by its transform.
void SetLocalPosition(engine::Transform& t, const engine::Vector3& p) {
  if (auto* rt = t.gameObject().GetComponent<engine::RectTransform>()) rt->anchoredPosition = {p.x, p.y};
  t.SetLocalPosition(p);
}

engine::Vector3 LocalPosition(engine::Transform& t) {
  if (auto* rt = t.gameObject().GetComponent<engine::RectTransform>())
    return {rt->anchoredPosition.x, rt->anchoredPosition.y, t.localPosition().z};
  return t.localPosition();
}

engine::Color CostumeColour(int32_t id) {
  const data::CostumeSettings::Panoplie* p = data::CostumeSettings::instance()->panoplie(id);
  return p ? p->inventoryBackground : engine::Color::White();
}

}  // namespace

int EqualHorizontalLayoutGroup::elementCount() const { return transform().childCount(); }

engine::Transform* EqualHorizontalLayoutGroup::Focused() const {
  int n = elementCount();
  return n > 0 ? transform().GetChild(n / 2) : nullptr;
}

void EqualHorizontalLayoutGroup::Tilt(engine::Transform* t, float z) {
  if (!t || t->gameObject().name.find("Cosmo") != std::string::npos) return;
  t->SetLocalEulerAngles({0, 0, z});
}

void EqualHorizontalLayoutGroup::AddElement(engine::GameObject* child, int32_t panoplieID, bool inGame) {
  if (!child) return;
  child->transform().SetParent(&transform(), true);
  child->transform().SetLocalScale({1, 1, 1});
  _panopliesID.push_back(panoplieID);
  if (inGame) UpdatePosition();
}

void EqualHorizontalLayoutGroup::CheckForFakeInventory() {
  if (isFakeInventory || elementCount() < 2) return;
  // The count is taken first because each copy goes under the same parent. IDs {3, 7} become {3,
  // 7, 3, 7}.
  int n = elementCount();
  for (int i = 0; i < n; ++i) {
    engine::GameObject& source = transform().GetChild(i)->gameObject();
    engine::GameObject* copy = engine::Instantiate(source, &transform(), false);
    // Tilt decides by name, so a copy must carry its source's name.
    copy->name = source.name;
    _panopliesID.push_back(_panopliesID[static_cast<size_t>(i)]);
  }
  isFakeInventory = true;
}

void EqualHorizontalLayoutGroup::CenterObjectAtIndex(int32_t toFocusOn) {
  // The argument is a costume ID, not a position. The first match wins, and an unknown ID focuses
  // position 0. Only the background changes here; the order waits for Layout.
  auto it = std::find(_panopliesID.begin(), _panopliesID.end(), toFocusOn);
  indexFocus = it == _panopliesID.end() ? 0 : static_cast<int32_t>(it - _panopliesID.begin());
  if (backGroundLinked) backGroundLinked->color = CostumeColour(toFocusOn);
}

int32_t EqualHorizontalLayoutGroup::GetPanoplieID() const {
  if (_panopliesID.empty()) return 0;
  return _panopliesID[static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(_panopliesID.size()) - 1))];
}

void EqualHorizontalLayoutGroup::MyReset() {
  while (elementCount() > 0) {
    engine::Transform* t = transform().GetChild(0);
    t->gameObject().SetActive(false);
    t->SetParent(nullptr, true);
    engine::Destroy(&t->gameObject());
  }
  _panopliesID.clear();
  isFakeInventory = false;
}

void EqualHorizontalLayoutGroup::PostRegeneration() {
  isFakeInventory = false;
  CheckForFakeInventory();
  Layout(false);
}

void EqualHorizontalLayoutGroup::UpdatePosition() {
  // With 4 elements and maxWidth 200 the places are -400, -200, 0 and 200, so the focused child 2
  // sits at 0.
  int n = elementCount();
  for (int i = 0; i < n; ++i)
    SetLocalPosition(*transform().GetChild(i),
                     {static_cast<float>(i - (n + n % 2) / 2) * maxWidth, 0, 0});
}

void EqualHorizontalLayoutGroup::Layout(bool firstFrame) {
  // The rest position is read only once, since a later layout may come in the middle of a slide.
  if (firstFrame) positionBackUp = LocalPosition(transform());
  int n = elementCount();
  index = indexFocus;
  if (n > 0) {
    // Looks the child up before the rotation below, while the order still matches the ID list.
    previousObject = transform().GetChild(std::clamp(indexFocus, 0, n - 1));
    Tilt(previousObject.Get(), angle);
  }
  bool several = n > 1;
  if (!firstFrame || !several) {
    if (ArrowNext) ArrowNext->interactable = several;
    if (ArrowPrev) ArrowPrev->interactable = several;
  }
  // With 4 children and indexFocus 1, three go to the end: the order becomes 3, 0, 1, 2, and
  // original child 1 lands at position 2, the focus.
  for (int k = 0; n > 0 && k < indexFocus + n / 2; ++k) transform().GetChild(0)->SetAsLastSibling();
  UpdatePosition();
}

void EqualHorizontalLayoutGroup::Start() {
  _started = true;
  Layout(true);
}

void EqualHorizontalLayoutGroup::OnEnable() {
  if (_started && elementCount() > 0) UpdatePosition();
}

void EqualHorizontalLayoutGroup::Next() { Step(1); }
void EqualHorizontalLayoutGroup::Prev() { Step(-1); }

void EqualHorizontalLayoutGroup::Step(int direction) {
  int n = elementCount();
  if (n == 0) return;
  if (_step.IsRunning()) {
    _step.Stop();
    // The stopped routine did not reach the line that records its element, so that is done here,
    // before the order changes.
    previousObject = Focused();
    Tilt(previousObject.Get(), 0);
  }
  if (direction > 0)
    transform().GetChild(0)->SetAsLastSibling();
  else
    transform().GetChild(n - 1)->SetAsFirstSibling();
  UpdatePosition();
  // Adding n - 1 goes one back without a negative value: with n = 4, index 0 becomes 3.
  index = (index + (direction > 0 ? 1 : n - 1)) % n;
  // Starting the row one maxWidth off cancels the one-slot move of the children that did not wrap
  // round.
  _step = StartRoutine(StepAnimation(positionBackUp + engine::Vector3(maxWidth * static_cast<float>(direction), 0, 0)));
}

engine::Routine EqualHorizontalLayoutGroup::StepAnimation(engine::Vector3 start) {
  engine::Ref<engine::Transform> current(Focused());
  engine::Color from = backGroundLinked ? backGroundLinked->color : engine::Color::White();
  engine::Color to = CostumeColour(GetPanoplieID());
  for (float t = 0;; t += engine::Time::deltaTime() * STEP_SPEED) {
    float c = std::clamp(t, 0.0f, 1.0f);
    Tilt(current.Get(), c * angle);
    Tilt(previousObject.Get(), angle * (1 - c));
    float d = std::clamp(tools::Tween::EasyOut(1 - t), 0.0f, 1.0f);
    SetLocalPosition(transform(), positionBackUp + (start - positionBackUp) * d);
    if (backGroundLinked) backGroundLinked->color = engine::Lerp(from, to, c);
    // Tested after the drawing, so the last pass uses c = 1 and ends on the full tilt and colour.
    if (t > 1) break;
    co_await engine::WaitFrame{};
  }
  previousObject = current;
}

}  // namespace vardeno::brookmere
