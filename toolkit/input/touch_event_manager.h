#pragma once
// The touch layer: turns touches and mouse buttons into one stream of per-pointer events for
// scene objects. Once per frame (after the updates) it classifies every pointer as pressed,
// held still, dragged, released or cancelled; at the end of the frame it delivers: a press
// casts a ray from the main camera through the pointer and goes to the touchables
// (toolkit/input/touchable.h) of the nearest object hit; touchables that take releases or
// drags are then subscribed to every pointer's release or drag events until they leave.
//
// A singleton that survives scene loads; its loop runs on the frame-task holder. Pop-ups call
// Pause() while one of them covers the screen (every subscriber gets one Cancel, counts go
// to zero, nothing is gathered or delivered) and Resume() when the last one closes.
//
// "Drag" means a move of more than deadZone pixels since the previous frame: a slow drag is
// reported as "Stay". A finger that moves without a press seen by the layer (it went down while
// the layer was paused) is reported as a press.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "toolkit/framework/mono_singleton.h"
#include "toolkit/input/pointer_data.h"
#include "toolkit/input/pointer_event_list.h"
#include "toolkit/input/touchable.h"

namespace vardeno::tools {

class TouchEventManager : public MonoSingleton<TouchEventManager> {
  ENGINE_COMPONENT(TouchEventManager)
 public:
  using TypeEvent = PointerData::TypeEvent;
  enum TouchRange : int32_t { Dimension_2 = 1, Dimension_3 = 16, Both = 17 };

  static constexpr float DEFAULT_DEAD_ZONE = 20.0f;

  // Every Release and Cancel event.
  PointerEventList OnRelease;
  // Every Drag and Stay event.
  PointerEventList OnDrag;
  // Trigger colliders can receive presses.
  bool triggerTouchable = false;
  // A press goes to every hit object that takes it, nearest first, not only the nearest.
  bool multipleTouch = false;
  int32_t range = Dimension_2;
  // Pixels: the largest move between two frames that still counts as holding still.
  float deadZone = DEFAULT_DEAD_ZONE;
  // A press that a hit object does not take is offered to its parents.
  bool bubbleTouch = false;
  // 3D rays also hit back faces (applied when the loop starts).
  bool backFace = false;
  bool showRayCastAsGizmo = false;
  // Each pointer's screen position at the end of the last processed frame.
  std::map<int, engine::Vector3> backupInput;
  // How many events of each type the last processed frame delivered.
  std::map<TypeEvent, int> numInput;
  // The events gathered this frame, by type.
  std::map<TypeEvent, std::vector<PointerData>> cachedDatas;

  // Starts the loop unless it runs (also whenever the component is enabled).
  void Launch();
  void Pause();
  void Resume() { _paused = false; }
  bool IsRunning() const { return !_paused; }
  bool IsStarted() const { return _started; }
  // Cancels every subscriber, zeroes the counts and ends the loop.
  void Abort();
  void ResetAll();
  // Sends one Cancel at (0, 0), pointer -1, to the release subscribers.
  void ReleaseAll();
  // Offers a press to one touchable directly (skipped when it is not Enabled).
  bool RegisterTouch(ITouchable* touchable, PointerData& data);

  static bool IsPointerOverControl(int pointerID);
  // The current touch with that finger id as (x, y, 0); without one, the mouse position.
  static engine::Vector3 GetInputPosition(int pointerID);
  // With touches down, the stored position of the last one; else GetInputPosition(0).
  engine::Vector3 lastInputOnWorld() const;

  // About the last processed frame.
  bool IsInputDown() const { return Count(TypeEvent::Press) > 0; }
  bool IsInputDrag() const { return Count(TypeEvent::Drag) > 0; }
  bool IsInputStay() const { return Count(TypeEvent::Stay) > 0; }
  bool IsInputDragOrStay() const { return IsInputDrag() || IsInputStay(); }
  bool IsInputUp() const { return Count(TypeEvent::Release) > 0 || Count(TypeEvent::Cancel) > 0; }

  void Init() override;
  // Teardown as a singleton: cancels everything and ends the loop.
  void Deinit() override;
  // Runs whenever the component becomes enabled and active: the loop starts.
  void OnEnable() override { Launch(); }

  // The steps of the loop, public for tools that drive the layer by hand.
  void UpdateInputsData();
  void DeliverCachedEvents();
  void UpdateLastInputPosition();
  // The press search for one Press event.
  void PointerDown(PointerData& data);

 private:
  engine::Routine Loop(std::shared_ptr<engine::LifeToken> life);
  void Gather(const PointerData& data);
  int Count(TypeEvent type) const;
  bool ProcessTouches(const std::vector<ITouchable*>& touchables, PointerData& data, bool checkComponent);
  bool OfferToObject(engine::GameObject* object, PointerData& data, bool bubble, bool takenPastTop);

  bool _started = false;
  bool _paused = false;
  bool _abort = false;
  // Event types in the order first seen: delivery follows it.
  std::vector<TypeEvent> _typeOrder;
};

}  // namespace vardeno::tools
