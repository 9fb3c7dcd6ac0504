#pragma once
// Input written ahead of time, for tests and tools: a timeline of pointer and key events at
// frame numbers counted from the moment the timeline starts playing. Timelines are saved as
// text, one event a line, so recorded sessions (InputRecorder) can be replayed.
//
// Pointer ids follow the touch layer: a finger id (0 and up), or -1 - b for mouse button b
// (-1 is the left button).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"

namespace engine {

struct TimedInputEvent {
  int frame = 0;
  InputEvent event;
  bool operator==(const TimedInputEvent& o) const { return frame == o.frame && event == o.event; }
};

class ScriptedInput {
 public:
  // Runs in the Input step before the queue is applied.
  static constexpr int HOOK_ORDER = Input::HOOK_ORDER - 100;
  static constexpr std::string_view FILE_HEADER = "# brookmere input 1";

  // Events of one frame keep the order in which they were added.
  ScriptedInput& Add(int frame, const InputEvent& event);
  ScriptedInput& PointerDown(int frame, int pointerId, Vector2 position);
  ScriptedInput& PointerMove(int frame, int pointerId, Vector2 position);
  ScriptedInput& PointerUp(int frame, int pointerId, Vector2 position);
  // A finger's cancel; for the mouse, a release.
  ScriptedInput& PointerCancel(int frame, int pointerId, Vector2 position);
  ScriptedInput& KeyDown(int frame, EKeyCode key);
  ScriptedInput& KeyUp(int frame, EKeyCode key);

  // Down at frame, up at the next frame.
  ScriptedInput& Tap(int frame, Vector2 position, int pointerId = Input::MOUSE_POINTER_ID);
  // Down at frame, up holdFrames later.
  ScriptedInput& Press(int frame, Vector2 position, int holdFrames, int pointerId = Input::MOUSE_POINTER_ID);
  // Down on the first point at frame, a move to each next point framesPerPoint later, and up
  // framesPerPoint after the last one.
  ScriptedInput& Drag(int frame, const std::vector<Vector2>& path, int framesPerPoint = 1,
                      int pointerId = Input::MOUSE_POINTER_ID);
  // Key down at frame, up holdFrames later.
  ScriptedInput& KeyPress(int frame, EKeyCode key, int holdFrames = 1);

  // Sorted by frame.
  const std::vector<TimedInputEvent>& events() const { return _events; }
  bool empty() const { return _events.empty(); }
  // One past the last event's frame.
  int length() const { return _events.empty() ? 0 : _events.back().frame + 1; }
  bool operator==(const ScriptedInput& o) const { return _events == o._events; }

  // Text form: the header line, then "<frame> <type> <arguments>" lines, e.g.
  // "3 KeyDown Space", "5 MouseDown 0 120 48.5", "6 FingerMove 1 30 40", "7 MouseMove 1 2".
  // Blank lines and lines starting with '#' are skipped.
  std::string ToText() const;
  // None on a malformed line; error then says which line and why.
  static std::optional<ScriptedInput> FromText(std::string_view text, std::string* error = nullptr);
  bool Save(const std::filesystem::path& file) const;
  static std::optional<ScriptedInput> Load(const std::filesystem::path& file, std::string* error = nullptr);
  static std::string EventToLine(const TimedInputEvent& e);

  // Starts feeding this timeline (a copy of it) into Input: frame 0 is the next frame the
  // engine runs, or the current one when called during the Input step. Returns a playback id.
  int Play() const;
  // True while the playback has events left to feed.
  static bool IsPlaying(int playbackId);
  static void Stop(int playbackId);
  static void StopAll();

 private:
  std::vector<TimedInputEvent> _events;
};

// The frame that counts as frame 0 for something starting now (timelines, recorders).
int64_t InputTimelineStartFrame();

}  // namespace engine
