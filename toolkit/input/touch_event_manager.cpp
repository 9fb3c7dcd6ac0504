/*
 * Turns touches and mouse buttons into pointer events and hands them to scene objects. Each turn
 * of Loop gathers events into cachedDatas by type, waits for the end of the frame, delivers them,
 * then stores the pointer positions that the next gathering compares against. A press searches the
 * scene with a ray; objects that take it are subscribed on the spot to OnRelease or OnDrag, so
 * later events reach them without another search. Pause and Abort cancel the subscribers at once,
 * while the loop notices their flags when it next runs.
 */
#include "toolkit/input/touch_event_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "toolkit/framework/coroutine_holder.h"

namespace vardeno::tools {

namespace {

// A zero direction marks the lack of a main camera. PointerDown tests for it and drops the press;
// releases and drags still go out, as they need no ray.
engine::Ray RayThrough(engine::Vector2 screen) {
  if (engine::Camera* camera = engine::Camera::main()) return camera->ScreenPointToRay({screen.x, screen.y, 0});
  return engine::Ray{{0, 0, 0}, {0, 0, 0}};
}

std::vector<ITouchable*> TouchablesOf(const engine::GameObject& object) { return object.GetComponents<ITouchable>(); }

}  // namespace

void TouchEventManager::Init() {
  if (!gameObject().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void TouchEventManager::Deinit() {
  ResetAll();
  _abort = true;
}

void TouchEventManager::Launch() {
  if (_started) {
    _abort = false;  // asked to end and started again before the loop noticed
    return;
  }
  if (CoroutineHolder::Instance())
    CoroutineHolder::HoldCoroutine(Loop(Life()));
  else
    StartRoutine(Loop(Life()));
}

// Subscribers get their Cancel first, so an object held when a pop-up opens is not left waiting
// for its release. The gathered lists are emptied too, or events from before the pause would be
// delivered after Resume().
void TouchEventManager::Pause() {
  ResetAll();
  _paused = true;
  for (auto& [type, list] : cachedDatas) list.clear();
}

void TouchEventManager::Abort() {
  ResetAll();
  _abort = true;
}

void TouchEventManager::ResetAll() {
  ReleaseAll();
  for (auto& [type, count] : numInput) count = 0;
}

void TouchEventManager::ReleaseAll() {
  if (OnRelease.Empty()) return;
  // Pointer -1 is also an id under which the mouse position is stored, so a receiver has to
  // recognise this event by its Cancel type, not by its pointer.
  PointerData cancel({0, 0}, TypeEvent::Cancel, -1);
  OnRelease.Send(cancel);
}

engine::Routine TouchEventManager::Loop(std::shared_ptr<engine::LifeToken> life) {
  if (_started) co_return;
  _started = true;
  engine::Physics::SetQueriesHitBackfaces(backFace);
  UpdateLastInputPosition();
  while (true) {
    // The token is checked before any member is read, because the component may have been
    // destroyed during a wait. The same check follows the end-of-frame wait below for that reason.
    if (!life->object) co_return;
    if (_abort) {
      _abort = _started = _paused = false;
      co_return;
    }
    if (_paused) {
      engine::LifeToken* token = life.get();  // the routine's own argument keeps it
      // _abort has to wake a paused loop too, or it would stay started until somebody called
      // Resume().
      co_await engine::WaitUntil{[this, token] { return !token->object || !_paused || _abort; }};
      continue;
    }
    UpdateInputsData();
    co_await engine::WaitEndOfFrame{};
    if (!life->object) co_return;
    if (!_paused) {
      DeliverCachedEvents();
      UpdateLastInputPosition();
    }
    co_await engine::WaitFrame{};
  }
}

void TouchEventManager::Gather(const PointerData& data) {
  auto [it, fresh] = cachedDatas.try_emplace(data.type());
  if (fresh) _typeOrder.push_back(data.type());
  it->second.push_back(data);
}

void TouchEventManager::UpdateInputsData() {
  using engine::ETouchPhase;
  bool fingerZero = false;
  for (const engine::Touch& touch : engine::Input::touches()) {
    if (touch.fingerId == 0) fingerZero = true;
    const engine::Vector3 pos = GetInputPosition(touch.fingerId);
    TypeEvent type = TypeEvent::Stay;
    switch (touch.phase) {
      case ETouchPhase::Began:
        type = TypeEvent::Press;
        break;
      case ETouchPhase::Stationary:
        type = TypeEvent::Stay;
        break;
      case ETouchPhase::Ended:
        type = TypeEvent::Release;
        break;
      case ETouchPhase::Canceled:
        type = TypeEvent::Cancel;
        break;
      case ETouchPhase::Moved: {
        // With the default deadZone of 20, a stored (100, 100) and a current (112, 109) are 15
        // pixels apart and give Stay; (100, 125) is 25 away and gives Drag. Exactly 20 is still
        // Stay.
        auto stored = backupInput.find(touch.fingerId);
        if (stored == backupInput.end())
          type = TypeEvent::Press;
        else
          type = glm::distance(stored->second, pos) <= deadZone ? TypeEvent::Stay : TypeEvent::Drag;
        break;
      }
    }
    PointerData data({pos.x, pos.y}, type, touch.fingerId);
    data.Ray = RayThrough(data.pointerPos());
    Gather(data);
  }
  // The platform reports finger 0 as the mouse too: reading both would count it twice.
  if (fingerZero) return;
  const engine::Vector3 mouse = GetInputPosition(0);
  for (int b = 0; b < 3; ++b) {
    const int id = PointerData::MousePointerId(b);
    TypeEvent type;
    if (engine::Input::GetMouseButtonDown(b)) {
      type = TypeEvent::Press;
    } else if (engine::Input::GetMouseButtonUp(b)) {
      type = TypeEvent::Release;
    } else if (engine::Input::GetMouseButton(b)) {
      auto stored = backupInput.find(id);
      bool moved = stored != backupInput.end() && glm::distance(stored->second, mouse) > deadZone;
      type = moved ? TypeEvent::Drag : TypeEvent::Stay;
    } else {
      continue;
    }
    PointerData data({mouse.x, mouse.y}, type, id);
    data.Ray = RayThrough(data.pointerPos());
    Gather(data);
  }
}

void TouchEventManager::DeliverCachedEvents() {
  for (TypeEvent type : _typeOrder) {
    std::vector<PointerData>& list = cachedDatas[type];
    std::vector<PointerData> events;
    // The swap keeps the batch local, so a handler that calls Pause(), which clears the shared
    // lists, does not disturb the iteration below.
    events.swap(list);
    for (PointerData& data : events) {
      switch (type) {
        case TypeEvent::Drag:
        case TypeEvent::Stay:
          OnDrag.Send(data);
          break;
        case TypeEvent::Press:
          PointerDown(data);
          break;
        case TypeEvent::Release:
        case TypeEvent::Cancel:
          OnRelease.Send(data);
          break;
        case TypeEvent::ForcePress:
          break;
      }
    }
    // A pop-up that opened during the delivery has already zeroed the counts.
    if (_paused) return;
    // Written after the batch, so a handler that asks IsInputDown() during a press reads the
    // earlier count. An empty batch writes 0, which is how old counts disappear.
    numInput[type] = static_cast<int>(events.size());
  }
}

void TouchEventManager::UpdateLastInputPosition() {
  for (const engine::Touch& touch : engine::Input::touches())
    backupInput[touch.fingerId] = {touch.position.x, touch.position.y, 0};
  const engine::Vector2 mouse = engine::Input::mousePosition();
  for (int id : {-1, -2, -3}) backupInput[id] = {mouse.x, mouse.y, 0};
}

int TouchEventManager::Count(TypeEvent type) const {
  auto it = numInput.find(type);
  return it == numInput.end() ? 0 : it->second;
}

bool TouchEventManager::IsPointerOverControl(int pointerID) {
  return engine::Input::IsPointerOverUI(pointerID < 0 ? engine::Input::MOUSE_POINTER_ID : pointerID);
}

engine::Vector3 TouchEventManager::GetInputPosition(int pointerID) {
  if (const engine::Touch* touch = engine::Input::FindTouch(pointerID)) return {touch->position.x, touch->position.y, 0};
  const engine::Vector2 mouse = engine::Input::mousePosition();
  return {mouse.x, mouse.y, 0};
}

engine::Vector3 TouchEventManager::lastInputOnWorld() const {
  const auto& touches = engine::Input::touches();
  if (!touches.empty()) {
    auto stored = backupInput.find(touches.back().fingerId);
    if (stored != backupInput.end()) return stored->second;
  }
  return GetInputPosition(0);
}

bool TouchEventManager::ProcessTouches(const std::vector<ITouchable*>& touchables, PointerData& data,
                                       bool checkComponent) {
  bool taken = false;
  for (ITouchable* touchable : touchables) {
    auto* component = dynamic_cast<engine::Component*>(touchable);
    if (!touchable->Enabled()) continue;
    if (checkComponent && component && !component->enabled()) continue;
    std::shared_ptr<engine::LifeToken> life = component ? component->Life() : nullptr;
    // Subscribing comes before OnPress, so the handler can already remove itself during the press,
    // with the touchable as the key. The callbacks hold bare pointers, so the component's life
    // token goes along; a touchable that is not a component has none.
    if (auto* withRelease = dynamic_cast<ITouchableAndRelease*>(touchable))
      OnRelease.Add([withRelease](PointerData& d) { withRelease->OnRelease(d); }, touchable, life);
    if (auto* dragable = dynamic_cast<IDragable*>(touchable))
      OnDrag.Add([dragable](PointerData& d) { dragable->OnDrag(d); }, touchable, life);
    touchable->OnPress(data);
    taken = true;
  }
  return taken;
}

bool TouchEventManager::RegisterTouch(ITouchable* touchable, PointerData& data) {
  if (!touchable) return false;
  return ProcessTouches({touchable}, data, false);
}

// The first object up the parent chain with an enabled touchable takes the press and ends the
// climb. takenPastTop is the answer when a bubbled press finds nobody: the 2D search passes true
// and stops there, the 3D search passes false and goes on to the next hit.
bool TouchEventManager::OfferToObject(engine::GameObject* object, PointerData& data, bool bubble, bool takenPastTop) {
  if (ProcessTouches(TouchablesOf(*object), data, true)) return true;
  if (!bubble) return false;
  for (engine::GameObject* parent = object->parent(); parent; parent = parent->parent())
    if (ProcessTouches(TouchablesOf(*parent), data, true)) return true;
  return takenPastTop;
}

void TouchEventManager::PointerDown(PointerData& data) {
  if (IsPointerOverControl(data.idPointer())) return;
  if (data.Ray.direction == engine::Vector3(0, 0, 0)) return;  // no camera to cast from
  if (range & Dimension_2) {
    std::vector<engine::RaycastHit2D> hits = engine::Physics2D::GetRayIntersectionAll(data.Ray);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const engine::RaycastHit2D& hit : hits) {
      if (!hit.collider || (hit.collider->isTrigger && !triggerTouchable)) continue;
      data.HitPosition = {hit.point.x, hit.point.y, 0};
      data.HitNormal = {hit.normal.x, hit.normal.y, 0};
      // Past the topmost object a bubbled press counts as taken: an object with no touchable
      // in its chain blocks the ones behind it.
      if (OfferToObject(hit.gameObject(), data, bubbleTouch, true) && !multipleTouch) break;
    }
  }
  // This is a second search, not an alternative: with range Both (17 = 1 + 16), a press already
  // taken by a 2D object is still offered to 3D colliders.
  if (range & Dimension_3) {
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(data.Ray);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const engine::RaycastHit& hit : hits) {
      if (!hit.collider || (hit.collider->isTrigger && !triggerTouchable)) continue;
      if (!hit.collider->isActiveAndEnabled()) continue;
      data.HitPosition = hit.point;
      data.HitNormal = hit.normal;
      if (OfferToObject(hit.gameObject(), data, bubbleTouch, false) && !multipleTouch) break;
    }
  }
}

}  // namespace vardeno::tools
