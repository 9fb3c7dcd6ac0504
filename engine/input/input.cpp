/*
 * Collects input events in a queue and, once per Input step, turns them into the key, mouse and
 * touch state that the Input queries read for the rest of the frame. ProcessQueuedEvents clears
 * the previous frame's changes, takes the deferred events and then the new ones, applies them in
 * order and publishes the touches. A key, button or finger takes at most one press or release per
 * frame; an event that would add another is deferred, with the later events of its channel, so
 * that no short press is lost. Finger 0 can also drive the mouse through internal events.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <bitset>
#include <set>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr int KEY_SLOTS = 512;
constexpr int MOUSE_BUTTONS = 8;

struct QueuedEvent {
  InputEvent event;
  bool internal = false;  // made by the input layer itself: never reported to observers
};

struct TouchSlot {
  Touch touch;
  bool beganThisFrame = false;
  bool endedThisFrame = false;
  bool movedThisFrame = false;
};

struct InputState {
  bool installed = false;
  std::vector<QueuedEvent> queue;
  // Events that had to wait; they run before the new ones in the next Input step.
  std::vector<QueuedEvent> deferred;

  // Held lasts until the release, while down, up and changed cover one frame and are cleared by
  // StartFrame.
  std::bitset<KEY_SLOTS> keyHeld, keyDown, keyUp, keyChanged;
  std::bitset<MOUSE_BUTTONS> mouseHeld, mouseDown, mouseUp, mouseChanged;
  Vector2 mousePosition{0, 0};
  // True while mouse button 0 is down because of finger 0, so that ending the touch or the
  // simulation releases it.
  bool mouseHeldByTouch = false;

  std::vector<TouchSlot> slots;
  std::vector<Touch> touches;  // what readers see, rebuilt after each Input step
  // Far in the past, so the first press does not count as a quick repeat.
  double lastTapEnd = -1e9;
  Vector2 lastTapPosition{0, 0};
  int lastTapCount = 0;

  bool simulateMouseWithTouches = true;
  bool touchSupported = false;
  bool mousePresent = true;

  Input::PointerOverUIQuery pointerOverUI;
  std::vector<std::pair<int, Input::EventObserver>> observers;
  int nextObserverId = 1;
  std::set<std::string> reportedNames;  // unknown key and button names already logged
};

InputState& S() {
  static InputState* state = new InputState();  // outlives static teardown, like the engine
  return *state;
}

// Working lists of one Input step, kept between frames so that a steady frame allocates
// nothing. Apart from InputState, which a reset replaces whole.
struct StepLists {
  std::vector<QueuedEvent> fresh, batch, follow, following;
};

StepLists& Lists() {
  static StepLists* lists = new StepLists();
  return *lists;
}

bool ValidKey(EKeyCode k) {
  int v = static_cast<int>(k);
  // Code 0 is refused as well, so the key bitsets are indexed from 1 to 511.
  return v > 0 && v < KEY_SLOTS;
}
bool ValidButton(int b) { return b >= 0 && b < MOUSE_BUTTONS; }

TouchSlot* FindSlot(int fingerId) {
  for (TouchSlot& s : S().slots)
    if (s.touch.fingerId == fingerId) return &s;
  return nullptr;
}

// Events of one channel keep their order: once one of them waits, the later ones wait too.
struct Channel {
  int kind;
  int id;
  bool operator<(const Channel& o) const { return kind != o.kind ? kind < o.kind : id < o.id; }
};

// Each key and each finger has its own channel, but the whole mouse shares one: a move after a
// waiting click must wait too, or the click would be seen with a later position.
Channel ChannelOf(const InputEvent& e) {
  switch (e.type) {
    case EInputEventType::KeyDown:
    case EInputEventType::KeyUp:
      return {0, static_cast<int>(e.key)};
    case EInputEventType::MouseMove:
    case EInputEventType::MouseDown:
    case EInputEventType::MouseUp:
      return {1, 0};
    default:
      return {2, e.id};
  }
}

// Applies one event; false when it must wait for the next frame.
bool Apply(const InputEvent& e, std::vector<QueuedEvent>& follow);

bool ApplyKey(const InputEvent& e) {
  InputState& s = S();
  if (!ValidKey(e.key)) return true;
  size_t k = static_cast<size_t>(e.key);
  bool down = e.type == EInputEventType::KeyDown;
  if (s.keyHeld[k] == down) return true;  // auto-repeat, or a release of a key never seen down
  // Second change in one frame: it must wait. Down, up, down queued together are spread over three
  // frames, and each is seen by GetKeyDown or GetKeyUp.
  if (s.keyChanged[k]) return false;
  s.keyHeld[k] = down;
  (down ? s.keyDown : s.keyUp)[k] = true;
  s.keyChanged[k] = true;
  return true;
}

bool ApplyMouse(const InputEvent& e) {
  InputState& s = S();
  if (e.type == EInputEventType::MouseMove) {
    s.mousePosition = e.position;
    return true;
  }
  if (!ValidButton(e.id)) return true;
  size_t b = static_cast<size_t>(e.id);
  bool down = e.type == EInputEventType::MouseDown;
  // A repeated press or release changes no button, but its position is still taken.
  if (s.mouseHeld[b] == down) {
    s.mousePosition = e.position;
    return true;
  }
  // Returns before the position is written, so the pointer stays where the earlier change happened
  // until this event is applied.
  if (s.mouseChanged[b]) return false;
  s.mousePosition = e.position;
  s.mouseHeld[b] = down;
  (down ? s.mouseDown : s.mouseUp)[b] = true;
  s.mouseChanged[b] = true;
  return true;
}

void FollowWithMouse(const InputEvent& mouse, std::vector<QueuedEvent>& follow) {
  follow.push_back({mouse, true});
}

bool ApplyFinger(const InputEvent& e, std::vector<QueuedEvent>& follow) {
  InputState& s = S();
  TouchSlot* slot = FindSlot(e.id);
  bool drivesMouse = e.id == 0 && s.simulateMouseWithTouches;
  double now = Time::realtimeSinceStartup();
  switch (e.type) {
    case EInputEventType::FingerDown: {
      // The finger was lifted in this same frame: the new press waits until StartFrame has removed
      // the old slot, so that readers see the end of the first touch.
      if (slot && slot->endedThisFrame) return false;
      if (slot) {  // a second press of a finger already down: only its position counts
        // In its first frame a touch only updates its position and keeps a zero delta.
        if (!slot->beganThisFrame) {
          slot->touch.deltaPosition += e.position - slot->touch.position;
          slot->movedThisFrame = true;
        }
        slot->touch.position = e.position;
        return true;
      }
      TouchSlot fresh;
      fresh.touch.fingerId = e.id;
      fresh.touch.phase = ETouchPhase::Began;
      fresh.touch.position = e.position;
      // A tap continues a series when it begins soon enough after the last finger was lifted and
      // close enough to that point. Two such taps get tapCount 1 and 2; a slow or distant one
      // starts again at 1.
      bool quick = now - s.lastTapEnd <= Input::TAP_INTERVAL_SECONDS &&
                   glm::distance(e.position, s.lastTapPosition) <= Input::TAP_DISTANCE_PIXELS;
      fresh.touch.tapCount = quick ? s.lastTapCount + 1 : 1;
      fresh.beganThisFrame = true;
      s.slots.push_back(fresh);
      if (drivesMouse) {
        FollowWithMouse(InputEvent::MouseDown(0, e.position), follow);
        s.mouseHeldByTouch = true;
      }
      return true;
    }
    case EInputEventType::FingerMove: {
      if (!slot || slot->endedThisFrame) return true;
      if (!slot->beganThisFrame) {
        // Several moves in a frame add up: from x 10 to 13 and then to 17 gives 3 + 4 = 7.
        slot->touch.deltaPosition += e.position - slot->touch.position;
        slot->movedThisFrame = true;
      }
      slot->touch.position = e.position;
      if (drivesMouse) FollowWithMouse(InputEvent::MouseMove(e.position), follow);
      return true;
    }
    case EInputEventType::FingerUp:
    case EInputEventType::FingerCancel: {
      if (!slot || slot->endedThisFrame) return true;
      if (slot->beganThisFrame) return false;  // let the touch be seen as Began first
      slot->touch.deltaPosition += e.position - slot->touch.position;
      slot->touch.position = e.position;
      bool ended = e.type == EInputEventType::FingerUp;
      // The phase is set here because PublishTouches leaves the phase of ended touches alone.
      slot->touch.phase = ended ? ETouchPhase::Ended : ETouchPhase::Canceled;
      slot->endedThisFrame = true;
      // A canceled touch is not a tap, so it leaves the series as it was.
      if (ended) {
        s.lastTapEnd = now;
        s.lastTapPosition = e.position;
        s.lastTapCount = slot->touch.tapCount;
      }
      if (drivesMouse || (e.id == 0 && s.mouseHeldByTouch)) {
        // A cancel releases the mouse button just like a normal lift; otherwise the button would
        // stay held with no finger down.
        FollowWithMouse(InputEvent::MouseUp(0, e.position), follow);
        s.mouseHeldByTouch = false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool Apply(const InputEvent& e, std::vector<QueuedEvent>& follow) {
  switch (e.type) {
    case EInputEventType::KeyDown:
    case EInputEventType::KeyUp:
      return ApplyKey(e);
    case EInputEventType::MouseMove:
    case EInputEventType::MouseDown:
    case EInputEventType::MouseUp:
      return ApplyMouse(e);
    default:
      return ApplyFinger(e, follow);
  }
}

void StartFrame() {
  InputState& s = S();
  s.keyDown.reset();
  s.keyUp.reset();
  s.keyChanged.reset();
  s.mouseDown.reset();
  s.mouseUp.reset();
  s.mouseChanged.reset();
  // Ended touches are removed one step late, so readers have a full frame to see them as Ended or
  // Canceled.
  std::erase_if(s.slots, [](const TouchSlot& t) { return t.endedThisFrame; });
  for (TouchSlot& t : s.slots) {
    t.beganThisFrame = t.endedThisFrame = t.movedThisFrame = false;
    t.touch.deltaPosition = {0, 0};
  }
}

void PublishTouches() {
  InputState& s = S();
  s.touches.clear();
  for (TouchSlot& t : s.slots) {
    // Began comes first, so a touch that starts and moves within one frame is still published as
    // Began. A later touch that moved but came back to where it was has a zero delta and counts as
    // Stationary.
    if (t.beganThisFrame)
      t.touch.phase = ETouchPhase::Began;
    else if (!t.endedThisFrame)
      t.touch.phase = (t.movedThisFrame && t.touch.deltaPosition != Vector2(0, 0)) ? ETouchPhase::Moved
                                                                                     : ETouchPhase::Stationary;
    s.touches.push_back(t.touch);
  }
}

void ReportOnce(const std::string& message) {
  // insert reports whether the message is new, so a query repeated every frame logs its error
  // once, until ResetState clears the set.
  if (S().reportedNames.insert(message).second) Log::Error(message);
}

template <class Fn>
bool ForButtonKeys(std::string_view name, Fn test) {
  static const struct {
    const char* name;
    EKeyCode keys[2];
  } BUTTONS[] = {
      {"Cancel", {EKeyCode::Escape, EKeyCode::None}},
      {"Submit", {EKeyCode::Return, EKeyCode::KeypadEnter}},
      {"Jump", {EKeyCode::Space, EKeyCode::None}},
  };
  // The button counts when either of its keys passes the test. A known name with no passing key
  // returns false without a log entry; only a name missing from the table is reported.
  for (const auto& b : BUTTONS) {
    if (name != b.name) continue;
    for (EKeyCode k : b.keys)
      if (k != EKeyCode::None && test(k)) return true;
    return false;
  }
  ReportOnce("Input button \"" + std::string(name) + "\" is not set up");
  return false;
}

std::optional<EKeyCode> NamedKey(std::string_view name) {
  auto key = KeyCodeFromInputName(name);
  if (!key) ReportOnce("Input key named \"" + std::string(name) + "\" is unknown");
  return key;
}

}  // namespace

void Input::Install() {
  InputState& s = S();
  // A second call must not add the hook again, or the queue would be processed twice per frame.
  if (s.installed) return;
  s.installed = true;
  Engine::Instance().AddHook(EFrameStep::Input, [] { ProcessQueuedEvents(); }, HOOK_ORDER);
  Engine::Instance().resetting().Add([] { ResetState(); });
}

bool Input::installed() { return S().installed; }

void Input::QueueEvent(const InputEvent& event) {
  // Queuing installs the layer on demand, since without the hook the event would never be
  // processed.
  Install();
  S().queue.push_back({event, false});
}

// Gathers what is down now or will be once the waiting events have run, then queues the matching
// releases behind them. Nothing changes until the next Input step, and fingers end as Canceled, so
// they do not count as taps.
void Input::ReleaseAll() {
  InputState& s = S();
  // Presses still in the queue count too; releasing something already up is a no-op.
  std::bitset<KEY_SLOTS> keys = s.keyHeld;
  std::bitset<MOUSE_BUTTONS> buttons = s.mouseHeld;
  std::vector<std::pair<int, Vector2>> fingers;
  auto addFinger = [&](int id, Vector2 p) {
    // One entry per finger with its latest position: the slots are read first, then the deferred
    // events, then the queue, which is the order in which they take effect.
    for (auto& f : fingers)
      if (f.first == id) {
        f.second = p;
        return;
      }
    fingers.emplace_back(id, p);
  };
  for (const TouchSlot& t : s.slots)
    if (!t.endedThisFrame) addFinger(t.touch.fingerId, t.touch.position);
  for (const auto* list : {&s.deferred, &s.queue})
    for (const QueuedEvent& q : *list) {
      const InputEvent& e = q.event;
      if (e.type == EInputEventType::KeyDown && ValidKey(e.key)) keys[static_cast<size_t>(e.key)] = true;
      if (e.type == EInputEventType::MouseDown && ValidButton(e.id)) buttons[static_cast<size_t>(e.id)] = true;
      if (e.type == EInputEventType::FingerDown || e.type == EInputEventType::FingerMove) addFinger(e.id, e.position);
    }
  if (s.mouseHeldByTouch) buttons[0] = false;  // finger 0's cancel releases it
  // The releases are queued only after both lists have been read, because QueueEvent adds to one
  // of them.
  for (int k = 1; k < KEY_SLOTS; ++k)
    if (keys[static_cast<size_t>(k)]) QueueEvent(InputEvent::KeyUp(static_cast<EKeyCode>(k)));
  for (int b = 0; b < MOUSE_BUTTONS; ++b)
    if (buttons[static_cast<size_t>(b)]) QueueEvent(InputEvent::MouseUp(b, s.mousePosition));
  for (const auto& [id, p] : fingers) QueueEvent(InputEvent::FingerCancel(id, p));
}

void Input::ProcessQueuedEvents() {
  InputState& s = S();
  StepLists& lists = Lists();
  StartFrame();
  std::vector<QueuedEvent>& batch = lists.batch;
  // batch was left empty by the previous step, so the swap also empties deferred, ready for the
  // events that must wait this time.
  batch.swap(s.deferred);
  // Observers may queue or unsubscribe while they are told: work on copies.
  std::vector<QueuedEvent>& fresh = lists.fresh;
  fresh.swap(s.queue);
  // Because of the copy, an observer removed during this loop is still told about the rest of this
  // step's events, and one added starts with the next step. Events queued by an observer also wait
  // for the next step.
  auto observers = s.observers;
  for (const QueuedEvent& q : fresh) {
    // Only new events are reported. Deferred ones were reported when they left the queue, so an
    // observer gets each event once, even if it is applied some frames later.
    if (!q.internal)
      for (auto& [id, fn] : observers)
        if (fn) fn(q.event);
    batch.push_back(q);
  }
  fresh.clear();

  std::set<Channel> waiting;
  std::vector<QueuedEvent>& follow = lists.follow;
  std::vector<QueuedEvent>& following = lists.following;
  auto run = [&](const QueuedEvent& q) {
    Channel ch = ChannelOf(q.event);
    // Once a channel has a waiting event, its later ones are deferred without being tried. With
    // key A down, up and B down queued together, A's release waits while B is pressed at once.
    if (waiting.count(ch) || !Apply(q.event, follow)) {
      waiting.insert(ch);
      s.deferred.push_back(q);
    }
  };
  for (const QueuedEvent& q : batch) {
    run(q);
    // The mouse moves made by finger 0 go right after the finger's own event.
    while (!follow.empty()) {
      // Swapped out before the loop, since Apply receives follow and may add to it while these
      // events run.
      following.swap(follow);
      for (const QueuedEvent& f : following) run(f);
      following.clear();
    }
  }
  batch.clear();
  PublishTouches();
}

void Input::ResetState() {
  InputState& s = S();
  // The hook and the reset listener stay registered with the engine, so the installed flag must
  // survive, or the next Install would add them twice.
  bool installed = s.installed;
  PointerOverUIQuery query = std::move(s.pointerOverUI);
  auto observers = std::move(s.observers);
  // Kept so that an id still held by an observer is not given out a second time.
  int nextObserverId = s.nextObserverId;
  // Assigned in place, so references from S() stay valid. Held keys, touches, queued events and
  // the settings return to their defaults.
  s = InputState{};
  s.installed = installed;
  s.pointerOverUI = std::move(query);
  s.observers = std::move(observers);
  s.nextObserverId = nextObserverId;
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  // A bad index logs an error and returns a canceled touch with finger id -1 instead of reading
  // past the list.
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of range (" + std::to_string(t.size()) +
               " touches)");
    Touch none;
    none.fingerId = -1;
    none.phase = ETouchPhase::Canceled;
    return none;
  }
  return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

// The pointer leads into the published list, which is rebuilt at the next Input step, so it must
// not be kept across frames.
const Touch* Input::FindTouch(int fingerId) {
  for (const Touch& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool Input::touchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool supported) { S().touchSupported = supported; }

bool Input::simulateMouseWithTouches() { return S().simulateMouseWithTouches; }

void Input::SetSimulateMouseWithTouches(bool simulate) {
  InputState& s = S();
  if (s.simulateMouseWithTouches == simulate) return;
  s.simulateMouseWithTouches = simulate;
  // A button held by finger 0 would otherwise stay down for good.
  if (!simulate && s.mouseHeldByTouch) {
    Install();
    // Marked internal, so observers are not told of a release that no device sent. The button goes
    // up at the next Input step.
    s.queue.push_back({InputEvent::MouseUp(0, s.mousePosition), true});
    s.mouseHeldByTouch = false;
  }
}

bool Input::mousePresent() { return S().mousePresent; }
void Input::SetMousePresent(bool present) { S().mousePresent = present; }
Vector2 Input::mousePosition() { return S().mousePosition; }

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().mouseHeld[static_cast<size_t>(button)]; }
bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && S().mouseDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().mouseUp[static_cast<size_t>(button)]; }

bool Input::GetKey(EKeyCode key) {
  // Key codes that stand for mouse buttons are answered from the mouse state; a negative result
  // means an ordinary key.
  if (int b = MouseButtonOfKey(key); b >= 0) return GetMouseButton(b);
  return ValidKey(key) && S().keyHeld[static_cast<size_t>(key)];
}
bool Input::GetKeyDown(EKeyCode key) {
  if (int b = MouseButtonOfKey(key); b >= 0) return GetMouseButtonDown(b);
  return ValidKey(key) && S().keyDown[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(EKeyCode key) {
  if (int b = MouseButtonOfKey(key); b >= 0) return GetMouseButtonUp(b);
  return ValidKey(key) && S().keyUp[static_cast<size_t>(key)];
}

bool Input::GetKey(std::string_view name) {
  auto k = NamedKey(name);
  return k && GetKey(*k);
}
bool Input::GetKeyDown(std::string_view name) {
  auto k = NamedKey(name);
  return k && GetKeyDown(*k);
}
bool Input::GetKeyUp(std::string_view name) {
  auto k = NamedKey(name);
  return k && GetKeyUp(*k);
}

bool Input::anyKey() { return S().keyHeld.any() || S().mouseHeld.any(); }
bool Input::anyKeyDown() { return S().keyDown.any() || S().mouseDown.any(); }

bool Input::GetButton(std::string_view name) {
  return ForButtonKeys(name, [](EKeyCode k) { return GetKey(k); });
}
bool Input::GetButtonDown(std::string_view name) {
  return ForButtonKeys(name, [](EKeyCode k) { return GetKeyDown(k); });
}
bool Input::GetButtonUp(std::string_view name) {
  return ForButtonKeys(name, [](EKeyCode k) { return GetKeyUp(k); });
}

void Input::SetPointerOverUIQuery(PointerOverUIQuery query) { S().pointerOverUI = std::move(query); }

bool Input::IsPointerOverUI(int pointerId) {
  InputState& s = S();
  if (!s.pointerOverUI) return false;
  // A negative id means the mouse. Any other id must be a finger in the published list, which
  // still holds it in the frame of its release; an unlisted finger gives false.
  if (pointerId < 0) return s.pointerOverUI(MOUSE_POINTER_ID, s.mousePosition);
  const Touch* t = FindTouch(pointerId);
  return t && s.pointerOverUI(pointerId, t->position);
}

int Input::AddEventObserver(EventObserver observer) {
  InputState& s = S();
  // Ids start at 1 and are not reused, so removing an old id a second time cannot hit another
  // observer.
  int id = s.nextObserverId++;
  s.observers.emplace_back(id, std::move(observer));
  return id;
}

void Input::RemoveEventObserver(int id) {
  std::erase_if(S().observers, [id](const auto& o) { return o.first == id; });
}

}  // namespace engine
