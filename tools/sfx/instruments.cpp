/*
 * Builds single notes, drum hits and sweeps from oscillators, noise and filters. All but
 * PluckedString hand Render a function of time; the generators it captures by reference carry
 * their state from one sample to the next, so the samples have to be computed in order and once
 * each. PluckedString runs its own loop over a delay line instead. The generators are local to
 * each call, so notes do not affect one another.
 */
#include "tools/sfx/instruments.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {
// Partials above hearing would fold back below the Nyquist frequency as off-key whistles.
double Audible(double hz) { return hz < 18000.0 ? 1.0 : 0.0; }
}  // namespace

Buffer Marimba(double note, double seconds, double brightness) {
  double f = MidiToHz(note);
  Oscillator fundamental, overtone, third;
  Noise noise(static_cast<uint32_t>(note * 977));
  OnePole click;
  return Render(seconds, [&](double t) {
    double body = fundamental.Next(f) * Pluck(t, 0.002, 0.22);
    double ring = overtone.Next(f * 3.93) * Pluck(t, 0.001, 0.035) * brightness * Audible(f * 3.93);
    // For note 96 this partial would lie at about 19260 Hz, so Audible silences it; the one at
    // 3.93 times stays, at about 8230 Hz.
    double air = third.Next(f * 9.2) * Pluck(t, 0.0005, 0.008) * brightness * 0.3 * Audible(f * 9.2);
    double mallet = click.Process(noise.White(), 2500) * Pluck(t, 0.0005, 0.004) * 0.4;
    return static_cast<float>((body + ring + air + mallet) * 0.6);
  });
}

Buffer Bell(double note, double seconds) {
  double f = MidiToHz(note);
  Oscillator a, b, c, d;
  return Render(seconds, [&](double t) {
    double v = a.Next(f) * Pluck(t, 0.002, 0.6) + 0.45 * b.Next(f * 2.76) * Pluck(t, 0.001, 0.25) * Audible(f * 2.76) +
               0.2 * c.Next(f * 5.40) * Pluck(t, 0.001, 0.1) * Audible(f * 5.40) +
               0.12 * d.Next(f * 8.93) * Pluck(t, 0.0005, 0.05) * Audible(f * 8.93);
    return static_cast<float>(v * 0.45);
  });
}

Buffer PluckedString(double note, double seconds, uint32_t seed) {
  double f = MidiToHz(note);
  // The line holds one whole period: note 60 at 48 kHz is 183.47 samples, rounded to 183. The
  // floor of 2 keeps it from being empty at very high notes.
  int period = std::max(2, static_cast<int>(std::lround(RATE / f)));
  std::vector<float> line(static_cast<size_t>(period));
  Noise noise(seed);
  OnePole soften;
  for (float& s : line) s = soften.Process(noise.White(), 3000) * 0.8f;  // a soft finger, not a pick
  Buffer out = Buffer::Mono(seconds);
  size_t at = 0;
  float previous = 0;
  for (int64_t i = 0; i < out.frames(); ++i) {
    float s = line[at];
    // Averaging neighbours on each trip round the line dulls the high harmonics first, and 0.996
    // makes the whole string die away.
    float averaged = 0.5f * (s + previous) * 0.996f;
    previous = s;
    line[at] = averaged;
    at = (at + 1) % line.size();
    out.samples[static_cast<size_t>(i)] = s * static_cast<float>(Pluck(static_cast<double>(i) / RATE, 0.003, 0.5));
  }
  out.Declick(0.0, 0.005);
  return out;
}

Buffer Bass(double note, double seconds) {
  double f = MidiToHz(note);
  Oscillator body(EWave::Triangle), sub;
  OnePole tone;
  return Render(seconds, [&](double t) {
    // The last factor fades the final 20 ms to zero, so a bass note cut short ends without a
    // click.
    double env = Pluck(t, 0.004, 0.28) * std::min(1.0, (seconds - t) / 0.02);
    double v = 0.7 * body.Next(f) + 0.5 * sub.Next(f);
    return static_cast<float>(tone.Process(static_cast<float>(v), 900) * env * 0.8);
  });
}

Buffer Voice(double note, double seconds, double glideFrom) {
  double f = MidiToHz(note);
  double f0 = glideFrom > 0 ? MidiToHz(glideFrom) : f;
  Oscillator source(EWave::Saw), vibrato;
  Filter low(Filter::EMode::BandPass, 4.0), high(Filter::EMode::BandPass, 6.0);
  OnePole warm;
  Adsr env{0.04, 0.08, 0.8, 0.12};
  // The gate closes 0.12 s before the end, the same as the last Adsr value; change the two
  // together. seconds must be more than 0.12.
  double gate = seconds - 0.12;
  return Render(seconds, [&](double t) {
    double glide = f0 + (f - f0) * std::min(1.0, t / 0.06);
    // Vibrato of 1.2 percent at 5.2 Hz, which grows over the first 0.15 s so that the attack stays
    // steady.
    double wobble = 1.0 + 0.012 * vibrato.Next(5.2) * std::min(1.0, t / 0.15);
    float s = source.Next(glide * wobble);
    // Formants of a rounded "oh".
    float v = low.Process(s, 480) * 1.0f + high.Process(s, 850) * 0.6f;
    return static_cast<float>(warm.Process(v, 2500) * env.At(t, gate) * 1.4);
  });
}

Buffer Kick(double gain) {
  Oscillator o;
  return Render(0.25, [&](double t) {
    double hz = 50 + 110 * std::exp(-t / 0.03);
    return static_cast<float>(o.Next(hz) * Pluck(t, 0.002, 0.09) * gain);
  });
}

Buffer Snap(uint32_t seed) {
  Noise n(seed);
  Filter band(Filter::EMode::BandPass, 1.5);
  return Render(0.15, [&](double t) {
    return static_cast<float>(band.Process(n.White(), 1800) * Pluck(t, 0.001, 0.035) * 1.2);
  });
}

Buffer Shaker(uint32_t seed, double seconds) {
  Noise n(seed);
  Filter high(Filter::EMode::HighPass, 0.9);
  return Render(seconds, [&](double t) {
    double env = std::min(1.0, t / 0.008) * std::exp(-t / (seconds * 0.3));
    return static_cast<float>(high.Process(n.White(), 6000) * env * 0.5);
  });
}

Buffer Glide(double fromHz, double toHz, double seconds, double decay) {
  Oscillator o;
  return Render(seconds, [&](double t) {
    double u = std::min(1.0, t / seconds);
    // Moves by equal ratios, as pitch is heard: 700 to 340 Hz passes about 488 Hz halfway. Both
    // frequencies must be above zero.
    double hz = fromHz * std::pow(toHz / fromHz, u);
    return static_cast<float>(o.Next(hz) * Pluck(t, 0.002, decay));
  });
}

Buffer Swoosh(double fromHz, double toHz, double seconds, double rise, uint32_t seed, double q) {
  Noise n(seed);
  Filter band(Filter::EMode::BandPass, q);
  return Render(seconds, [&](double t) {
    double u = t / seconds;
    double hz = fromHz * std::pow(toHz / fromHz, u);
    // The two halves meet at 1 when t reaches rise; squared below, they start and end gently.
    double env = t < rise ? std::sin(0.5 * PI * t / rise) : std::cos(0.5 * PI * std::min(1.0, (t - rise) / (seconds - rise)));
    return static_cast<float>(band.Process(n.White(), hz) * env * env);
  });
}

}  // namespace sfx
