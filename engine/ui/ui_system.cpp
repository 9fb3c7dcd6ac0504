/*
 * Turns touches or the mouse into callbacks on controls, and flattens the enabled canvases into a
 * draw list. Both use one order: canvases by sorting order, then each hierarchy parent first, so a
 * hit test that reads the list backwards finds what is drawn on top. The state in U() holds the
 * registered canvases, what each pointer hovers and presses, and working lists. Raycast and
 * BuildDrawList refill the same working lists, so neither may be called while the other is looping
 * over them.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

// What one pointer carries between frames. Hovered and pressed are separate because a press stays
// with its control even after the pointer slides off it.
struct PointerState {
  Ref<Selectable> hovered;
  Ref<Selectable> pressed;
  Vector2 position{0, 0};
  Vector2 pressPosition{0, 0};
  // Cleared at the start of ProcessPointers and set by Route; still false afterwards means the
  // pointer is gone.
  bool seen = false;
};

struct UiState {
  bool installed = false;
  int hookId = 0;
  std::vector<Ref<Canvas>> canvases;
  std::map<int, PointerState> pointers;
  // Working lists of the pointer tests and the draw list, kept between calls so that a steady
  // frame allocates nothing.
  std::vector<Canvas*> sortedCanvases;
  std::vector<Graphic*> graphics;
};

UiState& U() {
  static UiState s;
  return s;
}

// Appends depth first, an object's own graphics before its children's, so children draw over
// parents and later siblings over earlier ones.
void CollectGraphics(GameObject* g, std::vector<Graphic*>& out) {
  if (!g->activeInHierarchy()) return;
  // A nested canvas draws with its own order, not as part of its parent.
  for (auto& c : g->components())
    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) out.push_back(gr);
  for (auto& ch : g->children()) {
    // Only an enabled nested canvas is skipped; graphics under a disabled one are collected with
    // the parent.
    if (auto* nested = ch->GetComponent<Canvas>(); nested && nested->enabled()) continue;
    CollectGraphics(ch.get(), out);
  }
}

// The enabled canvases by sorting order; equal orders keep the order they registered in.
void SortCanvases(std::vector<Canvas*>& out) {
  out.clear();
  // upper_bound gives the place after equal orders: order 0 goes into {0, 5} at index 1.
  auto byOrder = [](int order, const Canvas* c) { return order < c->sortingOrder; };
  for (auto& r : U().canvases)
    if (Canvas* c = r.Get(); c && c->isActiveAndEnabled())
      out.insert(std::upper_bound(out.begin(), out.end(), c->sortingOrder, byOrder), c);
}

void FillGraphicsInDrawOrder(std::vector<Graphic*>& out) {
  out.clear();
  std::vector<Canvas*>& canvases = U().sortedCanvases;
  SortCanvases(canvases);
  for (Canvas* c : canvases) CollectGraphics(&c->gameObject(), out);
}

// Climbs from the hit graphic, so a picture inside a button counts as the button. The object
// holding the nearest canvas is the last one searched. Controls that are not interactable are
// still returned; they decide for themselves what to ignore.
Selectable* ControlOf(Graphic* g) {
  if (!g) return nullptr;
  for (GameObject* o = &g->gameObject(); o; o = o->parent()) {
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

void Route(int id, bool present, Vector2 pos, bool down, bool up) {
  PointerState& st = U().pointers[id];
  st.seen = true;
  PointerEventData e;
  e.pointerId = id;
  e.delta = pos - st.position;
  e.position = pos;
  e.pressPosition = st.pressPosition;
  st.position = pos;
  // The raycast yields the topmost graphic even when it belongs to no control, so a plain image
  // blocks the controls behind it.
  Selectable* target = present ? ControlOf(UiSystem::Raycast(pos)) : nullptr;
  Selectable* hovered = st.hovered.Get();
  if (target != hovered) {
    if (hovered) hovered->OnPointerExit(e);
    if (target) target->OnPointerEnter(e);
    st.hovered = target;
  }
  if (down) {
    st.pressPosition = pos;
    e.pressPosition = pos;
    st.pressed = target;
    if (target) target->OnPointerDown(e);
  } else if (Selectable* p = st.pressed.Get(); p && !up && e.delta != Vector2(0, 0)) {
    // Drags go to the pressed control wherever the pointer is now, but not in the frame of the
    // press or the release.
    p->OnDrag(e);
  }
  if (up) {
    Selectable* p = st.pressed.Get();
    st.pressed = nullptr;
    if (p) {
      p->OnPointerUp(e);
      // A click needs the release to land on the control that took the press. A press and release
      // within one frame give down, up and click in this one call.
      if (p == target) p->OnPointerClick(e);
    }
  }
}

}  // namespace

void UiSystem::Install() {
  UiState& s = U();
  if (s.installed) return;
  s.installed = true;
  s.hookId = Engine::Instance().AddHook(EFrameStep::Input, [] { ProcessPointers(); }, INPUT_HOOK_ORDER);
  Engine::Instance().resetting().Add([] { Reset(); });
  Input::SetPointerOverUIQuery([](int, Vector2 p) { return UiSystem::IsOverControl(p); });
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
  // A canvas listed twice would have its graphics drawn twice.
  for (auto& r : U().canvases)
    if (r.Get() == canvas) return;
  U().canvases.emplace_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
  // Also sweeps out references whose canvas no longer exists.
  std::erase_if(U().canvases, [canvas](const Ref<Canvas>& r) { return !r || r.Get() == canvas; });
}

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder() {
  std::vector<Graphic*> out;
  FillGraphicsInDrawOrder(out);
  return out;
}

Graphic* UiSystem::Raycast(const Vector2& p) {
  std::vector<Graphic*>& all = U().graphics;
  FillGraphicsInDrawOrder(all);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    // Only the rectangle decides: the colour's alpha is not looked at, and a graphic without a
    // RectTransform is never hit.
    RectTransform* rt = g->rectTransform();
    if (rt && rt->Contains(p)) return g;
  }
  return nullptr;
}

void UiSystem::ProcessPointers() {
  for (auto& [id, st] : U().pointers) st.seen = false;
  // Any touch takes precedence over the mouse, whose entry then goes unseen and is released by the
  // loop at the end.
  if (Input::touchCount() > 0) {
    for (const Touch& t : Input::touches()) {
      bool down = t.phase == ETouchPhase::Began;
      bool up = t.phase == ETouchPhase::Ended || t.phase == ETouchPhase::Canceled;
      Route(t.fingerId, true, t.position, down, up);
    }
  } else if (Input::mousePresent()) {
    Route(Input::MOUSE_POINTER_ID, true, Input::mousePosition(), Input::GetMouseButtonDown(0),
          Input::GetMouseButtonUp(0));
  }
  // Pointers that went away leave whatever they hovered.
  for (auto it = U().pointers.begin(); it != U().pointers.end();) {
    if (!it->second.seen) {
      PointerEventData e;
      e.pointerId = it->first;
      e.position = it->second.position;
      if (Selectable* h = it->second.hovered.Get()) h->OnPointerExit(e);
      // A press cut short this way gets its up callback but no click.
      if (Selectable* p = it->second.pressed.Get()) p->OnPointerUp(e);
      it = U().pointers.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// The item's corners turned and scaled by the z rotation and the x, y scale of its element and
// of every parent up to the canvas, innermost first, each about that element's own pivot
// (where the layout put it). Layout itself ignores both, as hit tests do.
void TransformCorners(const RectTransform& rt, const Canvas& canvas, UiDrawItem* item) {
  const Rect& r = item->rect;
  std::array<Vector2, 4> c = {Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()),
                              Vector2(r.xMax(), r.yMin())};
  bool any = false;
  for (const GameObject* g = &rt.gameObject(); g && g != &canvas.gameObject(); g = g->parent()) {
    const Transform& t = g->transform();
    const Quaternion q = t.localRotation();
    const Vector3 s = t.localScale();
    const bool turned = q.x != 0 || q.y != 0 || q.z != 0;
    if (!turned && s.x == 1 && s.y == 1) continue;
    const RectTransform* own = g->GetComponent<RectTransform>();
    if (!own) continue;
    // The pivot comes from the untransformed layout. That works because inner elements are applied
    // first, and each outer one then moves the result as a whole.
    const Rect sr = own->ScreenRect();
    const Vector2 pivot(sr.x + own->pivot.x * sr.width, sr.y + own->pivot.y * sr.height);
    const float a = turned ? glm::radians(QuaternionToEuler(q).z) : 0.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    for (Vector2& p : c) {
      // Scale comes before rotation: with the pivot at (0, 0), scale 2 and a 90 degree turn, (10,
      // 0) becomes (20, 0) and then (0, 20).
      const Vector2 d((p.x - pivot.x) * s.x, (p.y - pivot.y) * s.y);
      p = {pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
    }
    any = true;
  }
  item->transformed = any;
  if (any) item->corners = c;
}

}  // namespace

// Collects canvas by canvas, since each item needs the order and scale of the canvas it came from.
void UiSystem::BuildDrawList(std::vector<UiDrawItem>* out) {
  out->clear();
  std::vector<Canvas*>& canvases = U().sortedCanvases;
  SortCanvases(canvases);
  std::vector<Graphic*>& graphics = U().graphics;
  for (Canvas* c : canvases) {
    graphics.clear();
    CollectGraphics(&c->gameObject(), graphics);
    float scale = c->scaleFactor();
    for (Graphic* g : graphics) {
      RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      UiDrawItem item;
      item.rect = rt->ScreenRect();
      item.canvasOrder = c->sortingOrder;
      item.color = g->color;
      if (auto* sel = g->GetComponent<Selectable>(); sel && sel->targetGraphic.Get() == g) {
        Color t = sel->CurrentTint();
        // The tint multiplies the graphic's own colour: a red of 0.5 under a pressed tint of 0.8
        // is drawn at 0.4.
        item.color = {g->color.r * t.r, g->color.g * t.g, g->color.b * t.b, g->color.a * t.a};
      }
      if (auto* img = dynamic_cast<Image*>(g)) {
        if (img->sprite) {
          // A plain pointer, so the list is usable only while the sprite keeps its texture alive.
          item.texture = img->sprite->texture().get();
          item.uvMin = img->sprite->uvMin();
          item.uvMax = img->sprite->uvMax();
          // Shrinks the longer side around the centre: a square sprite in a 200 by 100 rectangle
          // is drawn 100 by 100, moved 50 to the right. The height checks prevent a division by
          // zero.
          if (img->preserveAspect && img->sprite->rect().height > 0 && item.rect.height > 0) {
            float spriteAspect = img->sprite->rect().width / img->sprite->rect().height;
            float rectAspect = item.rect.width / item.rect.height;
            Vector2 c0 = item.rect.center();
            if (rectAspect > spriteAspect)
              item.rect.width = item.rect.height * spriteAspect;
            else
              item.rect.height = item.rect.width / spriteAspect;
            item.rect.x = c0.x - item.rect.width / 2;
            item.rect.y = c0.y - item.rect.height / 2;
          }
        }
      } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
        item.texture = raw->texture.get();
        item.uvMin = raw->uvRect.min();
        item.uvMax = raw->uvRect.max();
      } else if (auto* text = dynamic_cast<Text*>(g)) {
        item.kind = UiDrawItem::EKind::Text;
        item.text = text->text;
        item.fontSizePixels = text->fontSize * scale;
        item.alignment = static_cast<int>(text->alignment);
      }
      // Runs after the aspect fit, so that the corners come from the final rectangle.
      if (item.kind == UiDrawItem::EKind::Quad) TransformCorners(*rt, *c, &item);
      out->push_back(std::move(item));
    }
  }
}

// The installed flag and the hook stay, so canvases have to register again but Install does not
// have to run again.
void UiSystem::Reset() {
  U().canvases.clear();
  U().pointers.clear();
}

}  // namespace engine
