#pragma once
// Records the input of a play session as a timeline that ScriptedInput can replay: every event
// that reaches Input's queue, at the frame in which the Input step took it.
#include <filesystem>
#include <fstream>

#include "engine/input/scripted_input.h"

namespace engine {

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Frame 0 is the next frame the engine runs (the current one during the Input step).
  // Starting again clears what was recorded.
  void Start();
  // The same, also writing each event to file as it comes, so a session that ends badly keeps
  // its input. Returns false (and records nothing) when the file cannot be written.
  bool Start(const std::filesystem::path& file);
  // Stops at once; the engine's reset stops it too.
  void Stop();
  bool recording() const { return _observerId != 0; }
  const ScriptedInput& timeline() const { return _timeline; }
  bool Save(const std::filesystem::path& file) const { return _timeline.Save(file); }

 private:
  void Record(const InputEvent& event);

  ScriptedInput _timeline;
  int64_t _startFrame = 0;
  int _observerId = 0;
  int _resetListener = 0;
  std::ofstream _file;
};

}  // namespace engine
