#pragma once
// Ties the mixer to the frame loop: advances the null output at the start of each frame, drops
// finished voices, and pushes the settings of playing sources (volume, pitch, 3D placement
// against the listener) to their voices. Engine::Reset() stops every sound.
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem {
 public:
  // Installs the frame hooks on first use.
  static AudioSystem& Instance();

  void Track(AudioSource* source);
  void Untrack(AudioSource* source);
  // Pushes every playing source's settings to its voices.
  void Sync();

  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);
  // The most recently enabled listener, or none.
  AudioListener* listener() const { return _listeners.empty() ? nullptr : _listeners.back(); }

 private:
  AudioSystem();
  void FrameStart();

  std::vector<AudioSource*> _sources;
  std::vector<AudioListener*> _listeners;
  bool _syncing = false;
};

}  // namespace engine
