/*
 * Moves a focus among a screen's targets with the keyboard and draws a ring around the focused
 * one. Update turns key presses into Move, Activate or the back action, while a drawer registered
 * in OnEnable paints the ring. All of them ask Reachable, which reads each target's state and
 * rectangle afresh, so targets may move, hide or vanish between calls. The focus is an index into
 * the target list, so replacing the list always resets it.
 */
#include "toolkit/input/focus_navigation.h"

#include <cmath>
#include <limits>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace vardeno::tools {

using engine::EKeyCode;
using engine::Input;
using engine::Rect;
using engine::Vector2;

FocusTarget FocusTarget::ForButton(engine::Button* button) {
  FocusTarget t;
  t.object = button ? &button->gameObject() : nullptr;
  // The closures hold a Ref and resolve it at each call, since the button may be gone by the time
  // the target is asked or activated.
  engine::Ref<engine::Button> ref(button);
  t.screenRect = [ref]() -> std::optional<Rect> {
    const engine::Button* b = ref.Get();
    if (!b || !b->interactable) return std::nullopt;
    auto* rt = b->GetComponent<engine::RectTransform>();
    if (!rt) return std::nullopt;
    return rt->ScreenRect();
  };
  t.activate = [ref] {
    if (engine::Button* b = ref.Get())
      if (b->interactable) b->Press();
  };
  return t;
}

FocusTarget FocusTarget::ForObject(engine::GameObject* object, engine::Camera* camera, float pixels,
                                   std::function<void()> activate) {
  FocusTarget t;
  t.object = object;
  engine::Ref<engine::GameObject> target(object);
  engine::Ref<engine::Camera> eye(camera);
  t.screenRect = [target, eye, pixels]() -> std::optional<Rect> {
    const engine::GameObject* g = target.Get();
    const engine::Camera* c = eye.Get();
    if (!g || !c) return std::nullopt;
    engine::Vector3 p = c->WorldToScreenPoint(g->transform().position());
    // A point at or behind the camera still projects to screen coordinates, so depth decides
    // whether the object counts as seen.
    if (p.z <= 0) return std::nullopt;
    // Centres the square on the point: 80 pixels around (300, 200) give a corner at (260, 160).
    return Rect(p.x - pixels * 0.5f, p.y - pixels * 0.5f, pixels, pixels);
  };
  t.activate = std::move(activate);
  return t;
}

void FocusNavigation::SetTargets(std::vector<FocusTarget> targets, engine::GameObject* initial) {
  _targets = std::move(targets);
  // Old indexes mean nothing in the new list. The reset also makes SetFocused report the new focus
  // even when it lands on the same index as before. With no reachable target the focus stays empty
  // and no event is sent.
  _focused = -1;
  if (initial && Focus(initial)) return;
  for (int i = 0; i < static_cast<int>(_targets.size()); ++i)
    if (Reachable(i, nullptr)) {
      SetFocused(i);
      return;
    }
}

void FocusNavigation::Clear() {
  _targets.clear();
  _focused = -1;
}

bool FocusNavigation::Focus(engine::GameObject* object) {
  int i = IndexOf(object);
  if (i < 0 || !Reachable(i, nullptr)) return false;
  SetFocused(i);
  return true;
}

engine::GameObject* FocusNavigation::focused() const {
  if (_focused < 0 || _focused >= static_cast<int>(_targets.size())) return nullptr;
  return _targets[_focused].object.Get();
}

bool FocusNavigation::ringVisible() const {
  return focused() && (!ringAfterKeysOnly || _keysUsed) && Reachable(_focused, nullptr);
}

// The direction must not be zero, because it is normalized. The focused target's own group is
// searched first, and only when it has nothing that way are all groups searched.
bool FocusNavigation::Move(const Vector2& direction) {
  Rect from;
  // Reachable checks the index range itself, so a focus of -1 may be passed here.
  if (!Reachable(_focused, &from)) {
    // Nothing focused (or it went away): the first reachable target takes the focus.
    for (int i = 0; i < static_cast<int>(_targets.size()); ++i)
      if (Reachable(i, nullptr)) {
        SetFocused(i);
        return true;
      }
    return false;
  }
  const Vector2 dir = glm::normalize(direction);
  int best = Nearest(from.center(), dir, _targets[_focused].group);
  if (best < 0) best = Nearest(from.center(), dir, -1);
  if (best < 0) return false;
  SetFocused(best);
  return true;
}

int FocusNavigation::Nearest(const Vector2& origin, const Vector2& dir, int group) const {
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(_targets.size()); ++i) {
    Rect r;
    if (i == _focused || (group >= 0 && _targets[i].group != group) || !Reachable(i, &r)) continue;
    Vector2 d = r.center() - origin;
    float along = glm::dot(d, dir);
    // Drops targets behind, exactly beside or less than about half a pixel ahead.
    if (along <= 0.5f) continue;
    // Straight ahead wins over nearer but sideways.
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Sideways distance costs double. Going right from (0, 0), a target at (100, 0) scores 100 and
    // one at (40, 40) scores 40 + 80 = 120, so the farther but straight one wins. On equal scores
    // the earlier target in the list is kept.
    float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

// Returns true for a reachable target even when it has no action to run.
bool FocusNavigation::Activate() {
  if (!focused() || !Reachable(_focused, nullptr)) return false;
  // The action may refill the targets: call a copy.
  std::function<void()> action = _targets[_focused].activate;
  if (action) action();
  return true;
}

void FocusNavigation::Update() {
  // Only key reading stops; the ring is still drawn while paused.
  if (paused) return;
  // Runs before the keys are read, so a key pressed in the same frame as a touch still brings the
  // ring back. After a touch, the next arrow press again only shows the ring.
  if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0) _keysUsed = false;
  const struct {
    EKeyCode key;
    Vector2 direction;
  } arrows[] = {{EKeyCode::LeftArrow, {-1, 0}},
                {EKeyCode::RightArrow, {1, 0}},
                {EKeyCode::UpArrow, {0, 1}},
                {EKeyCode::DownArrow, {0, -1}}};
  for (const auto& a : arrows)
    if (Input::GetKeyDown(a.key)) {
      // The first press only shows where the focus is.
      if (_keysUsed || !ringAfterKeysOnly) Move(a.direction);
      _keysUsed = true;
    }
  // Unlike the arrows, these keys act at once, even when the ring was not yet shown.
  if (Input::GetKeyDown(EKeyCode::Return) || Input::GetKeyDown(EKeyCode::KeypadEnter) ||
      Input::GetKeyDown(EKeyCode::Space)) {
    _keysUsed = true;
    Activate();
  }
  if (onBack && Input::GetKeyDown(EKeyCode::Escape)) {
    _keysUsed = true;
    // Calls a copy, because the action may replace onBack while it runs.
    std::function<void()> back = onBack;
    back();
  }
}

void FocusNavigation::OnEnable() {
  // The drawer holds a Ref instead of a bare pointer, so it draws nothing once this component is
  // gone.
  engine::Ref<FocusNavigation> self(this);
  _drawer = engine::Overlay::AddDrawer([self] {
    if (const FocusNavigation* f = self.Get()) f->DrawRing();
  });
}

void FocusNavigation::OnDisable() {
  if (_drawer) engine::Overlay::RemoveDrawer(_drawer);
  // Zero stands for no drawer, so a repeated disable removes nothing.
  _drawer = 0;
}

int FocusNavigation::IndexOf(engine::GameObject* object) const {
  if (!object) return -1;
  for (int i = 0; i < static_cast<int>(_targets.size()); ++i)
    if (_targets[i].object.Get() == object) return i;
  return -1;
}

bool FocusNavigation::Reachable(int index, Rect* rect) const {
  if (index < 0 || index >= static_cast<int>(_targets.size())) return false;
  const FocusTarget& t = _targets[index];
  const engine::GameObject* g = t.object.Get();
  if (!g || !g->activeInHierarchy() || g->IsDestroyQueued() || !t.screenRect) return false;
  std::optional<Rect> r = t.screenRect();
  if (!r) return false;
  if (rect) *rect = *r;
  return true;
}

void FocusNavigation::SetFocused(int index) {
  if (index == _focused) return;
  // Stored before the event, so a listener that calls focused() sees the new target.
  _focused = index;
  onFocusChanged.Invoke(focused());
}

void FocusNavigation::DrawRing() const {
  Rect r;
  if (!ringVisible() || !Reachable(_focused, &r)) return;
  // A frame a little outside the target, pulsing gently so that it catches the eye.
  float pad = ringPixels * 2;
  float w = ringPixels;
  Rect o(r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad);
  engine::Color c = ringColor;
  const engine::Color shade(0.2f, 0.15f, 0.3f, 0.5f * c.a);
  // The first pass draws a wider, darker band under the coloured one. With ringPixels 6 the band
  // is 12 thick and starts 3 pixels further out, so 3 pixels of shade show on either side of the 6
  // pixel ring.
  for (int pass = 0; pass < 2; ++pass) {
    float grow = pass == 0 ? w * 0.5f : 0;
    Rect q(o.x - grow, o.y - grow, o.width + 2 * grow, o.height + 2 * grow);
    float t = pass == 0 ? w * 2 : w;
    const engine::Color& col = pass == 0 ? shade : c;
    engine::Overlay::AddQuad(overlayOrder + pass, Rect(q.x, q.y, q.width, t), col);
    engine::Overlay::AddQuad(overlayOrder + pass, Rect(q.x, q.yMax() - t, q.width, t), col);
    engine::Overlay::AddQuad(overlayOrder + pass, Rect(q.x, q.y, t, q.height), col);
    engine::Overlay::AddQuad(overlayOrder + pass, Rect(q.xMax() - t, q.y, t, q.height), col);
  }
}

}  // namespace vardeno::tools
