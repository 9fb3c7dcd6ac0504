#pragma once
// The sound output the mixer plays into. Until Open(true) succeeds the null output is in use:
// the frame loop advances the mixer by each frame's real (unscaled) delta time, so headless runs
// and tests see sounds start, end and fade exactly as they would be heard.
namespace engine {

class AudioDevice {
 public:
  // Opens SDL's default device (48 kHz float stereo) when realDevice is set, else the null
  // output. A device that cannot open falls back to the null output with a warning. Returns
  // whether a real device is now open.
  static bool Open(bool realDevice);
  // Closes a real device; the null output takes over.
  static void Close();
  static bool isRealDevice();
  // "sdl" or "null".
  static const char* outputName();
  // Advances the null output (and the voices, fades and events) by real seconds. Does nothing
  // while a real device plays. The frame loop calls it once per frame; tests may call it too.
  static void AdvanceNullOutput(double seconds);
};

}  // namespace engine
