/*
 * Turns the events that Input reports to its observers into a timeline of frames counted from the
 * start frame, writing each one to the open file, if there is one, as it arrives.
 */
#include "engine/input/input_recorder.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

InputRecorder::~InputRecorder() {
  Stop();
}

void InputRecorder::Start() {
  Stop();
  _timeline = ScriptedInput{};
  _startFrame = InputTimelineStartFrame();
  Input::Install();
  _observerId = Input::AddEventObserver([this](const InputEvent& e) { Record(e); });
  _resetListener = Engine::Instance().resetting().Add([this] { Stop(); });
}

bool InputRecorder::Start(const std::filesystem::path& file) {
  Stop();
  _file.open(file, std::ios::binary | std::ios::trunc);
  if (!_file) {
    _file = std::ofstream{};
    return false;
  }
  _file << ScriptedInput::FILE_HEADER << '\n';
  _file.flush();
  // Start() begins with Stop(), which closes _file, so the open stream is moved aside here and put
  // back afterwards.
  std::ofstream keep = std::move(_file);
  Start();
  _file = std::move(keep);
  return true;
}

void InputRecorder::Stop() {
  if (_observerId != 0) Input::RemoveEventObserver(_observerId);
  _observerId = 0;
  if (_resetListener != 0) Engine::Instance().resetting().Remove(_resetListener);
  _resetListener = 0;
  if (_file.is_open()) _file.close();
}

void InputRecorder::Record(const InputEvent& event) {
  // With a start frame of 101, an event taken in frame 104 is stored at 3.
  int frame = static_cast<int>(Time::frameCount() - _startFrame);
  _timeline.Add(frame, event);
  if (_file.is_open()) {
    _file << ScriptedInput::EventToLine({frame, event}) << '\n';
    _file.flush();
  }
}

}  // namespace engine
