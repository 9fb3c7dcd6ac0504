// The first world's music and ambiance: seamless loops (every note and tail that runs past the
// end comes back in at the start).
#include <cmath>
#include <vector>

#include "tools/sfx/instruments.h"
#include "tools/sfx/sounds.h"

namespace sfx {

namespace {

constexpr double BPM = 120.0;
constexpr double BEAT = 60.0 / BPM;
constexpr int BARS = 12;
constexpr double LOOP_SECONDS = BARS * 4 * BEAT;  // 24 s

struct Note {
  double beat;    // from the start of the bar
  double length;  // in beats
  int midi;
};

// C major: C, G, Am, F twice round, then F, G, C, Am, F, G leading back to the top.
struct Chord {
  int root;               // bass note
  std::vector<int> tones;  // strummed
};
const Chord C{48, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {60, 64, 69}}, F{41, {60, 65, 69}};
const Chord PROGRESSION[BARS] = {C, G, Am, F, C, G, F, G, C, Am, F, G};

// The tune, bar by bar: bright, stepwise, easy to hum.
const std::vector<Note> MELODY[BARS] = {
    {{0, 1, 76}, {1, 1, 79}, {2, 1, 84}, {3, 1, 79}},
    {{0, 1, 74}, {1, 1, 79}, {2, 2, 83}},
    {{0, 1, 84}, {1, 0.5, 83}, {1.5, 0.5, 81}, {2, 2, 76}},
    {{0, 1, 77}, {1, 1, 81}, {2, 1, 84}, {3, 1, 81}},
    {{0, 0.5, 79}, {0.5, 0.5, 76}, {1, 1, 79}, {2, 1, 84}, {3, 1, 88}},
    {{0, 1, 86}, {1, 1, 83}, {2, 2, 79}},
    {{0, 1, 81}, {1, 1, 84}, {2, 1, 77}, {3, 1, 81}},
    {{0, 2, 79}, {2, 1, 83}, {3, 1, 86}},
    {{0, 1, 88}, {1, 0.5, 86}, {1.5, 0.5, 84}, {2, 1, 79}, {3, 1, 76}},
    {{0, 1, 81}, {1, 1, 84}, {2, 2, 88}},
    {{0, 1, 89}, {1, 1, 88}, {2, 1, 84}, {3, 1, 81}},
    {{0, 1, 83}, {1, 1, 86}, {2, 2, 79}},
};

Buffer Music() {
  Buffer mix = Buffer::Stereo(LOOP_SECONDS);
  Buffer beat = Buffer::Stereo(LOOP_SECONDS);
  uint32_t seed = 100;
  for (int bar = 0; bar < BARS; ++bar) {
    double t0 = bar * 4 * BEAT;
    const Chord& chord = PROGRESSION[bar];
    // Bass: root, a hop to the fifth, root again, and a pickup an octave up.
    mix.Add(Bass(chord.root, BEAT * 1.4), t0, 0.55f, 0.0f, true);
    mix.Add(Bass(chord.root + 7, BEAT * 0.9), t0 + 1.5 * BEAT, 0.4f, 0.0f, true);
    mix.Add(Bass(chord.root, BEAT * 1.0), t0 + 2 * BEAT, 0.5f, 0.0f, true);
    mix.Add(Bass(chord.root + 12, BEAT * 0.5), t0 + 3.5 * BEAT, 0.35f, 0.0f, true);
    // Ukulele strums on the off-beats, each string a touch later than the last.
    for (int k = 0; k < 4; ++k) {
      double at = t0 + (k + 0.5) * BEAT;
      for (size_t s = 0; s < chord.tones.size(); ++s)
        mix.Add(PluckedString(chord.tones[s], BEAT * 1.2, seed++), at + 0.012 * static_cast<double>(s), 0.16f, -0.35f,
                true);
    }
    // Melody on marimba, doubled softly by a bell an octave up.
    for (const Note& n : MELODY[bar]) {
      double at = t0 + n.beat * BEAT;
      double len = std::max(0.6, n.length * BEAT + 0.3);
      mix.Add(Marimba(n.midi, len, 0.3), at, 0.42f, 0.25f, true);
      mix.Add(Bell(n.midi + 12, len * 0.6), at, 0.05f, 0.3f, true);
    }
    // A light beat: soft kick on 1 and 3, a snap on 2 and 4, shaker on the eighths.
    beat.Add(Kick(0.8), t0, 0.5f, 0.0f, true);
    beat.Add(Kick(0.6), t0 + 2 * BEAT, 0.45f, 0.0f, true);
    beat.Add(Snap(seed++), t0 + BEAT, 0.12f, 0.1f, true);
    beat.Add(Snap(seed++), t0 + 3 * BEAT, 0.12f, 0.1f, true);
    for (int e = 0; e < 8; ++e)
      beat.Add(Shaker(seed++), t0 + e * 0.5 * BEAT, e % 2 ? 0.09f : 0.05f, -0.2f + 0.4f * (e % 2), true);
  }
  Reverb(mix, 0.25f, 1.4, true);
  for (size_t i = 0; i < mix.samples.size(); ++i) mix.samples[i] += beat.samples[i];
  mix.Normalise(0.6f);
  return mix;
}

Buffer Ambiance() {
  const double seconds = 16.0;
  const double swell = seconds / 3.0;  // three waves per loop, so the swell repeats exactly
  Buffer out = Buffer::Stereo(seconds);
  for (int c = 0; c < 2; ++c) {
    Filter body(Filter::EMode::LowPass, 0.6);
    Filter foam(Filter::EMode::HighPass, 0.6);
    double phase = c * 0.35;  // the two sides break a little apart
    // The same noise twice over: the first pass settles the filters so that the second, which
    // is kept, starts exactly where it ends.
    std::vector<float> side(static_cast<size_t>(seconds * RATE));
    for (int pass = 0; pass < 2; ++pass) {
      Noise n(static_cast<uint32_t>(500 + c));
      for (size_t i = 0; i < side.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        double u = 0.5 - 0.5 * std::cos(2 * PI * (t / swell + phase));
        double w = u * u;
        float s = n.White();
        double v = body.Process(s, 250 + 900 * w) * (0.25 + 0.75 * w) + foam.Process(s, 3500) * w * w * w * 0.12;
        side[i] = static_cast<float>(v);
      }
    }
    for (size_t i = 0; i < side.size(); ++i) out.samples[2 * i + static_cast<size_t>(c)] = side[i];
  }
  // Small birds now and then: quick chirps in twos and threes.
  Noise r(77);
  const double calls[] = {1.3, 4.1, 6.8, 9.6, 12.2, 14.9};
  for (double at : calls) {
    int chirps = 2 + static_cast<int>(r.Uniform(0, 1.99));
    double base = r.Uniform(2600, 3600);
    float pan = static_cast<float>(r.Uniform(-0.8, 0.8));
    for (int k = 0; k < chirps; ++k) {
      Oscillator o, wobble;
      double len = r.Uniform(0.06, 0.11);
      double from = base * r.Uniform(0.9, 1.1);
      Buffer chirp = Render(len, [&](double t) {
        double u = t / len;
        double hz = from * (1.0 + 0.35 * u) + 180 * wobble.Next(38);
        double env = std::sin(PI * u);
        return static_cast<float>(o.Next(hz) * env * env);
      });
      out.Add(chirp, at + k * r.Uniform(0.12, 0.18), 0.15f, pan, true);
    }
  }
  Reverb(out, 0.2f, 1.0, true);
  out.Normalise(0.35f);
  return out;
}

}  // namespace

std::vector<Recipe> LoopSounds() {
  return {{"music_world1", true, Music}, {"ambiance_world1", true, Ambiance}};
}

}  // namespace sfx
