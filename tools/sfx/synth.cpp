/*
 * Generates and mixes sound as float samples at 48 kHz. Render fills a mono buffer by calling a
 * function of time once per sample, in order, so that function can drive the oscillators, filters
 * and noise here, which carry state from one call to the next. Add then places such buffers into a
 * longer one, and Reverb, Declick and Normalise work on the result in place. Nothing clips along
 * the way, so samples may pass 1 until a final Normalise or Scale.
 */
#include "tools/sfx/synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

Buffer Buffer::Mono(double seconds) {
  Buffer b;
  b.channels = 1;
  b.samples.assign(static_cast<size_t>(std::llround(seconds * RATE)), 0.0f);
  return b;
}

Buffer Buffer::Stereo(double seconds) {
  Buffer b;
  b.channels = 2;
  // Doubling after the rounding keeps the sample count even, so each frame has both sides.
  b.samples.assign(static_cast<size_t>(std::llround(seconds * RATE)) * 2, 0.0f);
  return b;
}

float Buffer::Peak() const {
  float p = 0;
  for (float s : samples) p = std::max(p, std::fabs(s));
  return p;
}

void Buffer::Normalise(float peak) {
  float p = Peak();
  // A silent or empty buffer has peak 0 and is left alone, which avoids dividing by zero.
  if (p > 0) Scale(peak / p);
}

void Buffer::Scale(float gain) {
  for (float& s : samples) s *= gain;
}

void Buffer::Add(const Buffer& mono, double at, float gain, float pan, bool wrap) {
  int64_t start = std::llround(at * RATE);
  int64_t n = frames();
  if (n == 0) return;
  float gl = gain, gr = gain;
  if (channels == 2) {
    // Pan 0 gives 45 degrees, where cos and sin times sqrt(2) are both 1, so a centred sound keeps
    // its gain. Pan -1 gives about 1.414 left and 0 right.
    double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * PI / 4;  // equal power
    gl = static_cast<float>(gain * std::cos(angle) * std::sqrt(2.0));
    gr = static_cast<float>(gain * std::sin(angle) * std::sqrt(2.0));
  }
  for (int64_t i = 0; i < mono.frames(); ++i) {
    int64_t j = start + i;
    // The remainder of a negative number is negative in C++, hence the second step: with n =
    // 48000, j = -100 becomes 47900. A source longer than the target goes round again and sums
    // onto itself.
    if (wrap) j = ((j % n) + n) % n;
    if (j < 0 || j >= n) continue;
    float v = mono.samples[static_cast<size_t>(i * mono.channels)];
    if (channels == 1) {
      samples[static_cast<size_t>(j)] += v * gain;
    } else {
      samples[static_cast<size_t>(2 * j)] += v * gl;
      samples[static_cast<size_t>(2 * j + 1)] += v * gr;
    }
  }
}

void Buffer::Declick(double inSeconds, double outSeconds) {
  int64_t n = frames();
  int64_t fin = std::min<int64_t>(n, std::llround(inSeconds * RATE));
  int64_t fout = std::min<int64_t>(n, std::llround(outSeconds * RATE));
  for (int64_t i = 0; i < n; ++i) {
    double g = 1.0;
    // A zero-length fade never enters its branch, so there is no division by zero. Where the fades
    // overlap in a short buffer, the smaller gain wins.
    if (i < fin) g = static_cast<double>(i) / fin;
    if (i >= n - fout) g = std::min(g, static_cast<double>(n - 1 - i) / fout);
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i * channels + c)] *= static_cast<float>(g);
  }
}

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

float Noise::White() {
  // A non-zero state never becomes zero under these shifts; zero would stay zero forever, which is
  // why the constructor replaces a seed of 0.
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  return static_cast<float>(_state) / 2147483648.0f - 1.0f;
}

double Noise::Uniform(double lo, double hi) { return lo + (hi - lo) * (White() * 0.5 + 0.5); }

namespace {
// Smooths the jump of square and saw waves so that they do not alias harshly.
double PolyBlep(double t, double dt) {
  // Only phases within one step of the wrap are corrected: -1 at t = 0, rising towards +1 just
  // before t = 1. A saw at phase 0 thus gives -1 + 1 = 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

float Oscillator::Next(double hz) {
  double dt = std::clamp(hz / RATE, 0.0, 0.5);
  double t = _phase;
  double v = 0;
  switch (_wave) {
    case EWave::Sine:
      v = std::sin(2 * PI * t);
      break;
    case EWave::Triangle:
      v = 1.0 - 4.0 * std::fabs(t - 0.5);
      break;
    case EWave::Square:
      // The second correction is shifted half a cycle to cover the falling edge at 0.5.
      v = (t < 0.5 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(std::fmod(t + 0.5, 1.0), dt);
      break;
    case EWave::Saw:
      v = 2.0 * t - 1.0 - PolyBlep(t, dt);
      break;
  }
  _phase += dt;
  // One subtraction is enough because dt is at most 0.5.
  if (_phase >= 1.0) _phase -= 1.0;
  return static_cast<float>(v);
}

double Adsr::At(double t, double gate) const {
  auto held = [&](double u) {
    if (u < 0) return 0.0;
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < gate) return held(t);
  double r = t - gate;
  if (r >= release) return 0.0;
  // Release starts from the level reached at the gate, so a short note does not jump. With attack
  // 0.005, gate 0.0025 and release 0.2, it falls from 0.5 and is at 0.25 after 0.1 s.
  return held(gate) * (1.0 - r / release);
}

double Pluck(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

float Filter::Process(float in, double cutoffHz) {
  // The upper limit, 21600 Hz, keeps tan away from its pole at half the sample rate. Coefficients
  // are recomputed on each call, so the cutoff can sweep.
  double g = std::tan(PI * std::clamp(cutoffHz, 10.0, RATE * 0.45) / RATE);
  double k = 1.0 / _q;
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = in - _ic2;
  double v1 = a1 * _ic1 + a2 * v3;
  double v2 = _ic2 + a2 * _ic1 + a3 * v3;
  _ic1 = 2 * v1 - _ic1;
  _ic2 = 2 * v2 - _ic2;
  switch (_mode) {
    case EMode::LowPass:
      return static_cast<float>(v2);
    case EMode::BandPass:
      return static_cast<float>(v1);
    case EMode::HighPass:
      return static_cast<float>(in - k * v1 - v2);
  }
  return 0.0f;
}

float OnePole::Process(float in, double cutoffHz) {
  double a = 1.0 - std::exp(-2 * PI * cutoffHz / RATE);
  _z += a * (in - _z);
  return static_cast<float>(_z);
}

void Reverb(Buffer& buffer, float wet, double roomSeconds, bool wrap) {
  const int combs[] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
  const int allpasses[] = {225, 556, 441, 341};
  // Aims for a 60 dB fall over roomSeconds, taking about 35 ms per trip round a comb: 1.2 s gives
  // about 0.82. The 0.95 cap stops longer rooms from gaining decay beyond roughly 4.7 s.
  const double feedback = std::clamp(std::pow(0.001, 0.035 / std::max(0.1, roomSeconds)), 0.0, 0.95);
  const int64_t n = buffer.frames();
  // A loop is processed twice over and the second pass kept: its start then hears the tail of
  // its own end, as it will when played round and round.
  const int64_t len = wrap ? 2 * n : n;
  for (int c = 0; c < buffer.channels; ++c) {
    int spread = c * 23;  // slightly different rooms per side widen the stereo image
    std::vector<float> in(static_cast<size_t>(len)), out(static_cast<size_t>(len), 0.0f);
    for (int64_t i = 0; i < len; ++i)
      in[static_cast<size_t>(i)] = buffer.samples[static_cast<size_t>((i % n) * buffer.channels + c)];
    for (int size : combs) {
      int L = (size + spread) * RATE / 44100;
      std::vector<float> line(static_cast<size_t>(L), 0.0f);
      float damp = 0;
      for (int64_t i = 0; i < len; ++i) {
        // The slot holds what was written L samples ago, so it must be read before it is
        // overwritten. Damping dulls each repeat a little more.
        float& slot = line[static_cast<size_t>(i % L)];
        float y = slot;
        damp = y * 0.6f + damp * 0.4f;
        slot = in[static_cast<size_t>(i)] * 0.015f + damp * static_cast<float>(feedback);
        out[static_cast<size_t>(i)] += y;
      }
    }
    for (int size : allpasses) {
      int L = (size + spread) * RATE / 44100;
      std::vector<float> line(static_cast<size_t>(L), 0.0f);
      for (int64_t i = 0; i < len; ++i) {
        float& slot = line[static_cast<size_t>(i % L)];
        float b = slot;
        float x = out[static_cast<size_t>(i)];
        slot = x + b * 0.5f;
        out[static_cast<size_t>(i)] = b - x;
      }
    }
    // Without wrap the offset is 0 and any tail beyond the buffer is lost, so leave silence at the
    // end for it to ring out.
    for (int64_t j = 0; j < n; ++j)
      buffer.samples[static_cast<size_t>(j * buffer.channels + c)] += out[static_cast<size_t>(len - n + j)] * wet;
  }
}

Buffer Render(double seconds, const std::function<float(double t)>& f) {
  Buffer b = Buffer::Mono(seconds);
  // A note cut off mid-decay would click: every rendering fades out over its last 5 ms.
  const double fade = std::min(0.005, seconds);
  for (int64_t i = 0; i < b.frames(); ++i) {
    double t = static_cast<double>(i) / RATE;
    double tail = std::min(1.0, (seconds - t) / fade);
    b.samples[static_cast<size_t>(i)] = static_cast<float>(f(t) * tail);
  }
  return b;
}

}  // namespace sfx
