#pragma once
// Small synthesis kit: sample buffers, oscillators, envelopes, noise, filters and a reverb.
#include <cstdint>
#include <functional>
#include <vector>

namespace sfx {

constexpr int RATE = 48000;
constexpr double PI = 3.14159265358979323846;

// Mono or stereo (interleaved) samples at RATE.
struct Buffer {
  int channels = 1;
  std::vector<float> samples;

  static Buffer Mono(double seconds);
  static Buffer Stereo(double seconds);
  int64_t frames() const { return static_cast<int64_t>(samples.size()) / channels; }
  double seconds() const { return static_cast<double>(frames()) / RATE; }
  float Peak() const;
  // Scales so that the loudest sample is peak.
  void Normalise(float peak);
  void Scale(float gain);
  // Mixes a mono buffer in at a time, with a gain and (for a stereo target) a pan in [-1, 1].
  // With wrap, whatever runs past the end comes back in at the start (seamless loops).
  void Add(const Buffer& mono, double at, float gain = 1.0f, float pan = 0.0f, bool wrap = false);
  // Short fades at both ends so that nothing clicks.
  void Declick(double inSeconds = 0.002, double outSeconds = 0.01);
};

double MidiToHz(double note);

// Deterministic noise so that every run writes the same files.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : _state(seed ? seed : 1) {}
  float White();  // in [-1, 1]
  double Uniform(double lo, double hi);

 private:
  uint32_t _state;
};

// Phase-accumulating oscillators; the frequency may change every sample.
enum class EWave { Sine, Triangle, Square, Saw };
class Oscillator {
 public:
  explicit Oscillator(EWave wave = EWave::Sine, double phase = 0.0) : _wave(wave), _phase(phase) {}
  float Next(double hz);

 private:
  EWave _wave;
  double _phase;
};

// Attack, decay to sustain, release after gate seconds; values 0..1.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.2;
  double At(double t, double gate) const;
};
// A quick rise then an exponential fall with the given time constant.
double Pluck(double t, double attack, double decay);

// Resonant state-variable filter (Chamberlin/Simper form).
class Filter {
 public:
  enum class EMode { LowPass, BandPass, HighPass };
  explicit Filter(EMode mode = EMode::LowPass, double q = 0.707) : _mode(mode), _q(q) {}
  float Process(float in, double cutoffHz);

 private:
  EMode _mode;
  double _q;
  double _ic1 = 0, _ic2 = 0;
};

// One-pole smoothing low-pass, for gentle tone shaping.
class OnePole {
 public:
  float Process(float in, double cutoffHz);

 private:
  double _z = 0;
};

// A small Schroeder reverb (combs and all-passes) for a soft room; processes in place, with
// the tail wrapped to the start for loops.
void Reverb(Buffer& buffer, float wet, double roomSeconds = 1.2, bool wrap = false);

// Renders a mono sound of the given length from a per-sample function of time, faded out
// over its last few milliseconds.
Buffer Render(double seconds, const std::function<float(double t)>& f);

}  // namespace sfx
