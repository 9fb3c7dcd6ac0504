/*
 * Builds timelines of input events, converts them to and from text, and plays them into Input's
 * queue. Builder calls such as Drag and KeyPress end in Add, which keeps the events sorted by
 * frame. Play copies them into a list shared by all playbacks, and a hook in the engine's Input
 * step queues each event when its frame comes, then drops playbacks that have run out. An engine
 * reset empties that list.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct Playback {
  int id;
  int64_t startFrame;
  std::vector<TimedInputEvent> events;
  // Index of the first event not yet queued; it only moves forward, which works because events are
  // sorted by frame.
  size_t next = 0;
};

struct PlayerState {
  bool installed = false;
  std::vector<Playback> playbacks;
  int nextId = 1;
};

PlayerState& P() {
  // Never deleted, so it is still there for calls made while other statics are destroyed at exit.
  static PlayerState* state = new PlayerState();
  return *state;
}

void FeedPlaybacks() {
  int64_t frame = Time::frameCount();
  auto& list = P().playbacks;
  for (Playback& p : list) {
    // With a start at 101, an event for frame 3 is queued in frame 104. Comparing with <= also
    // picks up frame 0 one frame late when Play was called in the Input step after this hook had
    // run.
    int64_t rel = frame - p.startFrame;
    while (p.next < p.events.size() && p.events[p.next].frame <= rel) Input::QueueEvent(p.events[p.next++].event);
  }
  std::erase_if(list, [](const Playback& p) { return p.next >= p.events.size(); });
}

void InstallPlayer() {
  PlayerState& s = P();
  if (s.installed) return;
  s.installed = true;
  Input::Install();
  Engine::Instance().AddHook(EFrameStep::Input, [] { FeedPlaybacks(); }, ScriptedInput::HOOK_ORDER);
  Engine::Instance().resetting().Add([] { P().playbacks.clear(); });
}

// These names are part of the file format, used for both writing and parsing; changing one breaks
// saved files that contain it.
constexpr std::pair<EInputEventType, const char*> TYPE_NAMES[] = {
    {EInputEventType::KeyDown, "KeyDown"},       {EInputEventType::KeyUp, "KeyUp"},
    {EInputEventType::MouseMove, "MouseMove"},   {EInputEventType::MouseDown, "MouseDown"},
    {EInputEventType::MouseUp, "MouseUp"},       {EInputEventType::FingerDown, "FingerDown"},
    {EInputEventType::FingerMove, "FingerMove"}, {EInputEventType::FingerUp, "FingerUp"},
    {EInputEventType::FingerCancel, "FingerCancel"},
};

const char* TypeName(EInputEventType t) {
  for (auto& [type, name] : TYPE_NAMES)
    if (type == t) return name;
  return "?";
}

// Shortest text that reads back as the same float.
std::string FloatText(float v) {
  // to_chars writes no terminating zero, so the length comes from res.ptr.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

bool ParseFloat(std::string_view s, float& out) {
  // The whole word has to be used up: "12px" stops at the p and fails, though out has by then been
  // set to 12.
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool ParseInt(std::string_view s, int& out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// The words are views into line, so its text must outlive them. Treating '\r' as a space lets
// files with Windows line endings parse.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Parses the words after the frame number; an empty string on success, else the reason.
std::string ParseEvent(const std::vector<std::string_view>& w, InputEvent& e) {
  // The caller guarantees at least two words; w[0] is the frame, so the counts checked below
  // include it and the type.
  std::string_view typeName = w[1];
  bool known = false;
  for (auto& [type, name] : TYPE_NAMES)
    if (typeName == name) {
      e.type = type;
      known = true;
    }
  if (!known) return "unknown event type \"" + std::string(typeName) + "\"";
  switch (e.type) {
    case EInputEventType::KeyDown:
    case EInputEventType::KeyUp: {
      if (w.size() != 3) return "expected a key name";
      auto key = KeyCodeFromName(w[2]);
      if (!key) {
        // Takes the numbers that KeyCodeName writes for codes without a name. The digit key 1 is
        // "Alpha1" or 49; a plain "1" means code 1.
        int value = 0;
        if (!ParseInt(w[2], value)) return "unknown key \"" + std::string(w[2]) + "\"";
        key = static_cast<EKeyCode>(value);
      }
      e.key = *key;
      return {};
    }
    case EInputEventType::MouseMove:
      if (w.size() != 4 || !ParseFloat(w[2], e.position.x) || !ParseFloat(w[3], e.position.y))
        return "expected x and y";
      return {};
    default:
      if (w.size() != 5 || !ParseInt(w[2], e.id) || !ParseFloat(w[3], e.position.x) || !ParseFloat(w[4], e.position.y))
        return "expected an id, x and y";
      return {};
  }
}

}  // namespace

int64_t InputTimelineStartFrame() {
  Engine& engine = Engine::Instance();
  // During the Input step the current frame is frame 0; called later in frame 50, the timeline
  // starts at 51.
  bool duringInput = engine.inFrame() && engine.currentStep() == EFrameStep::Input;
  return Time::frameCount() + (duringInput ? 0 : 1);
}

ScriptedInput& ScriptedInput::Add(int frame, const InputEvent& event) {
  frame = std::max(0, frame);
  // upper_bound places an event after those already at its frame, so events of one frame replay in
  // the order they were added.
  auto at = std::upper_bound(_events.begin(), _events.end(), frame,
                             [](int f, const TimedInputEvent& e) { return f < e.frame; });
  _events.insert(at, TimedInputEvent{frame, event});
  return *this;
}

ScriptedInput& ScriptedInput::PointerDown(int frame, int pointerId, Vector2 position) {
  if (pointerId >= 0) return Add(frame, InputEvent::FingerDown(pointerId, position));
  // Negative ids are mouse buttons: -1 becomes 0 (left), -2 becomes 1 (right), -3 becomes 2
  // (middle).
  return Add(frame, InputEvent::MouseDown(-1 - pointerId, position));
}

ScriptedInput& ScriptedInput::PointerMove(int frame, int pointerId, Vector2 position) {
  if (pointerId >= 0) return Add(frame, InputEvent::FingerMove(pointerId, position));
  return Add(frame, InputEvent::MouseMove(position));
}

ScriptedInput& ScriptedInput::PointerUp(int frame, int pointerId, Vector2 position) {
  if (pointerId >= 0) return Add(frame, InputEvent::FingerUp(pointerId, position));
  return Add(frame, InputEvent::MouseUp(-1 - pointerId, position));
}

ScriptedInput& ScriptedInput::PointerCancel(int frame, int pointerId, Vector2 position) {
  if (pointerId >= 0) return Add(frame, InputEvent::FingerCancel(pointerId, position));
  return Add(frame, InputEvent::MouseUp(-1 - pointerId, position));
}

ScriptedInput& ScriptedInput::KeyDown(int frame, EKeyCode key) { return Add(frame, InputEvent::KeyDown(key)); }
ScriptedInput& ScriptedInput::KeyUp(int frame, EKeyCode key) { return Add(frame, InputEvent::KeyUp(key)); }

ScriptedInput& ScriptedInput::Tap(int frame, Vector2 position, int pointerId) {
  return Press(frame, position, 1, pointerId);
}

ScriptedInput& ScriptedInput::Press(int frame, Vector2 position, int holdFrames, int pointerId) {
  PointerDown(frame, pointerId, position);
  return PointerUp(frame + std::max(1, holdFrames), pointerId, position);
}

// Three points from frame 10 at 2 frames per point give down at 10, moves at 12 and 14, and up at
// 16. A single point is a plain press; an empty path adds nothing.
ScriptedInput& ScriptedInput::Drag(int frame, const std::vector<Vector2>& path, int framesPerPoint, int pointerId) {
  if (path.empty()) return *this;
  framesPerPoint = std::max(1, framesPerPoint);
  PointerDown(frame, pointerId, path.front());
  int at = frame;
  for (size_t i = 1; i < path.size(); ++i) {
    at += framesPerPoint;
    PointerMove(at, pointerId, path[i]);
  }
  return PointerUp(at + framesPerPoint, pointerId, path.back());
}

ScriptedInput& ScriptedInput::KeyPress(int frame, EKeyCode key, int holdFrames) {
  KeyDown(frame, key);
  return KeyUp(frame + std::max(1, holdFrames), key);
}

// Gives "5 KeyDown Space", "5 MouseMove 10 20" or "5 FingerDown 0 10 20". ParseEvent checks these
// word counts, so the two must change together.
std::string ScriptedInput::EventToLine(const TimedInputEvent& t) {
  const InputEvent& e = t.event;
  std::string line = std::to_string(t.frame) + " " + TypeName(e.type);
  switch (e.type) {
    case EInputEventType::KeyDown:
    case EInputEventType::KeyUp:
      return line + " " + KeyCodeName(e.key);
    case EInputEventType::MouseMove:
      return line + " " + FloatText(e.position.x) + " " + FloatText(e.position.y);
    default:
      return line + " " + std::to_string(e.id) + " " + FloatText(e.position.x) + " " + FloatText(e.position.y);
  }
}

std::string ScriptedInput::ToText() const {
  std::string out(FILE_HEADER);
  out += '\n';
  for (const TimedInputEvent& e : _events) out += EventToLine(e) + '\n';
  return out;
}

std::optional<ScriptedInput> ScriptedInput::FromText(std::string_view text, std::string* error) {
  ScriptedInput script;
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    auto words = SplitWords(line);
    if (words.empty() || words[0].front() == '#') continue;
    TimedInputEvent timed;
    std::string why;
    if (words.size() < 2 || !ParseInt(words[0], timed.frame) || timed.frame < 0)
      why = "expected a frame number and an event type";
    else
      why = ParseEvent(words, timed.event);
    if (!why.empty()) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    }
    // Add sorts, so the lines of a file may come in any frame order.
    script.Add(timed.frame, timed.event);
  }
  return script;
}

bool ScriptedInput::Save(const std::filesystem::path& file) const { return Storage::WriteTextAtomic(file, ToText()); }

std::optional<ScriptedInput> ScriptedInput::Load(const std::filesystem::path& file, std::string* error) {
  auto text = Storage::ReadText(file);
  if (!text) {
    if (error) *error = "cannot read " + file.string();
    return std::nullopt;
  }
  return FromText(*text, error);
}

int ScriptedInput::Play() const {
  InstallPlayer();
  PlayerState& s = P();
  int id = s.nextId++;
  // The events are copied, so this script may change or be destroyed during playback. An empty
  // timeline still gets an id but never counts as playing.
  if (!_events.empty()) s.playbacks.push_back({id, InputTimelineStartFrame(), _events, 0});
  return id;
}

// Turns false in the Input step that queues the last event, when FeedPlaybacks erases the
// playback.
bool ScriptedInput::IsPlaying(int playbackId) {
  for (const Playback& p : P().playbacks)
    if (p.id == playbackId) return true;
  return false;
}

// Drops only events not yet queued; an id that has ended or is unknown does nothing.
void ScriptedInput::Stop(int playbackId) {
  std::erase_if(P().playbacks, [playbackId](const Playback& p) { return p.id == playbackId; });
}

void ScriptedInput::StopAll() { P().playbacks.clear(); }

}  // namespace engine
