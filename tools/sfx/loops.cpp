// Each world's music and ambiance, and the island menu's music: seamless loops (every note
// and tail that runs past the end comes back in at the start). They share one song form; each
// has its own tempo, key, lead instrument and tune, and each world its own air (sea, wind,
// forest, sky).
#include <cmath>
#include <vector>

#include "tools/sfx/instruments.h"
#include "tools/sfx/sounds.h"

namespace sfx {

namespace {

constexpr int BARS = 12;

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

enum class ELead { Marimba, Bell, Voice, Pluck };

struct Tune {
  double bpm = 120;
  int transpose = 0;  // semitones from C major
  ELead lead = ELead::Marimba;
  bool beat = true;
  // 0: the first world's tune; another seed makes a new tune over the same chords.
  uint32_t melodySeed = 0;
};

// A new tune over the progression: chord tones on the strong beats, steps between them.
std::vector<Note> MadeUpBar(int bar, uint32_t seed) {
  Noise r(seed * 131 + static_cast<uint32_t>(bar) * 7 + 1);
  const Chord& chord = PROGRESSION[bar];
  std::vector<Note> out;
  double beat = 0;
  while (beat < 4) {
    double len = (r.Uniform(0, 1) < 0.3 && beat + 2 <= 4) ? 2 : (r.Uniform(0, 1) < 0.3 ? 0.5 : 1);
    if (beat + len > 4) len = 4 - beat;
    int tone = chord.tones[static_cast<size_t>(r.Uniform(0, 2.99))] + 12;
    // Off the beat, a step up or down from a chord tone.
    if (beat != static_cast<int>(beat)) tone += r.Uniform(0, 1) < 0.5 ? 2 : -1;
    out.push_back({beat, len, tone});
    beat += len;
  }
  return out;
}

Buffer Lead(ELead lead, double midi, double len, uint32_t seed) {
  switch (lead) {
    case ELead::Bell: return Bell(midi, len * 1.4);
    case ELead::Voice: return Voice(midi, len);
    case ELead::Pluck: return PluckedString(midi, len, seed);
    case ELead::Marimba: break;
  }
  return Marimba(midi, len, 0.3);
}

Buffer Music(const Tune& tune) {
  const double BEAT = 60.0 / tune.bpm;
  const double LOOP_SECONDS = BARS * 4 * BEAT;
  Buffer mix = Buffer::Stereo(LOOP_SECONDS);
  Buffer beat = Buffer::Stereo(LOOP_SECONDS);
  uint32_t seed = 100;
  uint32_t leadSeed = 900;  // apart from the beat's, so the first world's loop stays as it was
  for (int bar = 0; bar < BARS; ++bar) {
    double t0 = bar * 4 * BEAT;
    Chord chord = PROGRESSION[bar];
    chord.root += tune.transpose;
    for (int& t : chord.tones) t += tune.transpose;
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
    // The melody on the lead, doubled softly by a bell an octave up.
    const std::vector<Note> notes = tune.melodySeed == 0 ? MELODY[bar] : MadeUpBar(bar, tune.melodySeed);
    for (const Note& n : notes) {
      double at = t0 + n.beat * BEAT;
      double len = std::max(0.6, n.length * BEAT + 0.3);
      const int midi = n.midi + tune.transpose;
      mix.Add(Lead(tune.lead, midi, len, leadSeed++), at, tune.lead == ELead::Voice ? 0.3f : 0.42f, 0.25f, true);
      mix.Add(Bell(midi + 12, len * 0.6), at, 0.05f, 0.3f, true);
    }
    if (!tune.beat) continue;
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

struct Air {
  // The body of the noise: its lowest and highest cutoff over a swell, and the swells a loop.
  double low = 250, high = 1150;
  int swells = 3;
  double foam = 0.12;  // the hiss on top of each wave
  int birds = 6;
  int chimes = 0;      // little bells carried on the wind
  uint32_t seed = 0;
};

Buffer Ambiance(const Air& air) {
  const double seconds = 16.0;
  const double swell = seconds / air.swells;  // whole swells per loop, so they repeat exactly
  Buffer out = Buffer::Stereo(seconds);
  for (int c = 0; c < 2; ++c) {
    Filter body(Filter::EMode::LowPass, 0.6);
    Filter foam(Filter::EMode::HighPass, 0.6);
    double phase = c * 0.35;  // the two sides break a little apart
    // The same noise twice over: the first pass settles the filters so that the second, which
    // is kept, starts exactly where it ends.
    std::vector<float> side(static_cast<size_t>(seconds * RATE));
    for (int pass = 0; pass < 2; ++pass) {
      Noise n(static_cast<uint32_t>(500 + c) + air.seed);
      for (size_t i = 0; i < side.size(); ++i) {
        double t = static_cast<double>(i) / RATE;
        double u = 0.5 - 0.5 * std::cos(2 * PI * (t / swell + phase));
        double w = u * u;
        float s = n.White();
        double v = body.Process(s, air.low + (air.high - air.low) * w) * (0.25 + 0.75 * w) +
                   foam.Process(s, 3500) * w * w * w * air.foam;
        side[i] = static_cast<float>(v);
      }
    }
    for (size_t i = 0; i < side.size(); ++i) out.samples[2 * i + static_cast<size_t>(c)] = side[i];
  }
  // Small birds now and then: quick chirps in twos and threes.
  Noise r(77 + air.seed);
  const double calls[] = {1.3, 4.1, 6.8, 9.6, 12.2, 14.9, 2.7, 8.2, 11.0, 15.6};
  for (int call = 0; call < air.birds && call < 10; ++call) {
    const double at = calls[call];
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
  for (int k = 0; k < air.chimes; ++k)
    out.Add(Bell(84 + 3 * (k % 4) + static_cast<int>(r.Uniform(0, 2.99)), 1.5), seconds * (k + 0.4) / air.chimes,
            0.05f, static_cast<float>(r.Uniform(-0.7, 0.7)), true);
  Reverb(out, 0.2f, 1.0, true);
  out.Normalise(0.35f);
  return out;
}

}  // namespace

std::vector<Recipe> LoopSounds() {
  // Meadow; beach (sunny, plucked, sea and gulls' cries); snow (slow bells, soft wind);
  // forest (a hummed tune, many birds); sky (bright and quick, high wind and chimes).
  const Tune tunes[5] = {{120, 0, ELead::Marimba, true, 0},
                         {112, 2, ELead::Pluck, true, 3},
                         {92, -3, ELead::Bell, false, 5},
                         {104, -5, ELead::Voice, true, 8},
                         {126, 5, ELead::Marimba, true, 13}};
  const Air airs[5] = {{250, 1150, 3, 0.12, 6, 0, 0},
                       {220, 1300, 4, 0.2, 3, 0, 11},
                       {400, 900, 2, 0.0, 0, 3, 23},
                       {180, 600, 2, 0.02, 10, 0, 31},
                       {500, 1400, 2, 0.03, 2, 6, 47}};
  std::vector<Recipe> out;
  for (int w = 0; w < 5; ++w) {
    const std::string n = std::to_string(w + 1);
    out.push_back({"music_world" + n, true, [tune = tunes[w]] { return Music(tune); }});
    out.push_back({"ambiance_world" + n, true, [air = airs[w]] { return Ambiance(air); }});
  }
  // The map of islands: unhurried and plucked, a tune of its own in D, with the light beat.
  out.push_back({"music_menu", true, [] { return Music({100, 2, ELead::Pluck, true, 21}); }});
  return out;
}

}  // namespace sfx
