#pragma once
// Where mixed sound goes: the sound card through SDL, or nowhere (headless runs, CI), in which
// case the main thread advances the mixer by the frame's real time.
#include <memory>
#include <vector>

namespace engine {

class AudioMixerEngine;

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // Starts pulling sound from the mixer; false when the output cannot start.
  virtual bool Start(AudioMixerEngine& mixer) = 0;
  virtual void Stop() = 0;
  // A device that pulls sound on its own clock (true) or one the main thread drives (false).
  virtual bool realtime() const = 0;
  virtual const char* name() const = 0;
  // Mixes the given real time into nothing (the null output only).
  virtual void Advance(double seconds) { (void)seconds; }
};

class NullAudioOutput : public IAudioOutput {
 public:
  bool Start(AudioMixerEngine& mixer) override;
  void Stop() override;
  bool realtime() const override { return false; }
  const char* name() const override { return "null"; }
  void Advance(double seconds) override;

 private:
  AudioMixerEngine* _mixer = nullptr;
  double _pendingFrames = 0.0;  // the fraction of a frame not yet mixed
  std::vector<float> _scratch;
};

std::unique_ptr<IAudioOutput> MakeSdlAudioOutput();

}  // namespace engine
