// Short effects: cheerful, soft, never harsh (played to small children, often many times).
#include <cmath>

#include "tools/sfx/instruments.h"
#include "tools/sfx/sounds.h"

namespace sfx {

namespace {

constexpr float EFFECT_PEAK = 0.7f;  // about -3 dB

// Last stage of every effect here. A reverb of 0 leaves the sound dry; otherwise the tail is mixed
// in before the level is set, so that peak holds for the sound with its reverb. The gains inside
// an effect therefore only balance its layers, and how loud it ends up is decided here.
Buffer Finish(Buffer b, float reverb = 0.0f, float peak = EFFECT_PEAK) {
  if (reverb > 0) Reverb(b, reverb, 0.8);
  b.Normalise(peak);
  b.Declick();
  return b;
}

Buffer DrawNote(double note) {
  Buffer b = Buffer::Mono(0.45);
  b.Add(Marimba(note, 0.45, 0.35), 0.0);
  b.Add(Marimba(note + 12, 0.2, 0.1), 0.0, 0.15f);
  return Finish(b, 0.25f, 0.6f);
}

Buffer Undo() {
  Buffer b = Buffer::Mono(0.3);
  // Both glides fall by the same ratio, the second an octave above, but it takes 0.12 s against
  // 0.22 s, so it only colours the start.
  b.Add(Glide(700, 340, 0.22, 0.08), 0.0, 0.8f);
  b.Add(Glide(1400, 680, 0.12, 0.03), 0.0, 0.12f);
  return Finish(b, 0.15f, 0.55f);
}

Buffer Splash() {
  Buffer b = Buffer::Mono(1.1);
  // The body of water: noise falling from bright to dull.
  Noise n(7);
  Filter band(Filter::EMode::BandPass, 0.8);
  OnePole soft;
  b.Add(Render(0.9, [&](double t) {
          // The centre starts at 3550 Hz, is near 1530 Hz after 0.18 s and settles towards 350 Hz.
          double hz = 3200 * std::exp(-t / 0.18) + 350;
          double env = Pluck(t, 0.006, 0.16);
          return static_cast<float>(soft.Process(band.Process(n.White(), hz), 5000) * env);
        }),
        0.0);
  // Bubbles: little rising chirps.
  Noise r(11);
  for (int i = 0; i < 9; ++i) {
    // A bubble starts between 0.04 and 0.59 s and lasts at most 0.09 s, so all end well inside the
    // 1.1 s buffer. The draws share one generator: adding or reordering one changes the bubbles
    // that follow.
    double at = 0.04 + r.Uniform(0.0, 0.55);
    double from = r.Uniform(350, 700);
    double len = r.Uniform(0.04, 0.09);
    b.Add(Glide(from, from * r.Uniform(1.8, 2.6), len, len * 0.5), at,
          static_cast<float>(0.35 * std::exp(-at / 0.4)));
  }
  return Finish(b, 0.2f, 0.6f);
}

Buffer PickUpKey() {
  Buffer b = Buffer::Mono(1.1);
  const double notes[] = {84, 88, 91, 96};
  // A C major arpeggio, 70 ms a step; the last bell starts at 0.21 s and ends at 1.01 s, which the
  // 1.1 s buffer has to cover.
  for (int i = 0; i < 4; ++i) b.Add(Bell(notes[i], 0.8), 0.07 * i, 0.8f);
  Noise n(3);
  Filter high(Filter::EMode::HighPass, 0.7);
  b.Add(Render(0.6, [&](double t) {
          return static_cast<float>(high.Process(n.White(), 7000) * Pluck(t, 0.05, 0.12) * 0.08);
        }),
        0.15);
  return Finish(b, 0.3f);
}

Buffer DoorOpen() {
  Buffer b = Buffer::Mono(1.5);
  // Two soft wooden knocks of the latch.
  for (int i = 0; i < 2; ++i) {
    b.Add(Glide(190 - 30 * i, 120, 0.12, 0.03), 0.12 * i, 0.9f);
    // Fresh noise and filter for each knock, so the second has its own seed and no ringing left
    // from the first.
    Noise n(static_cast<uint32_t>(20 + i));
    Filter band(Filter::EMode::BandPass, 2.0);
    b.Add(Render(0.06, [&](double t) { return static_cast<float>(band.Process(n.White(), 900) * Pluck(t, 0.001, 0.01)); }),
          0.12 * i, 0.5f);
  }
  // The door swinging open: an airy sweep and a happy rising figure.
  b.Add(Swoosh(300, 1800, 0.7, 0.35, 5, 1.0), 0.3, 0.35f);
  const double notes[] = {67, 72, 76, 79};
  for (int i = 0; i < 4; ++i) b.Add(Marimba(notes[i], 0.5, 0.3), 0.32 + 0.09 * i, 0.6f);
  return Finish(b, 0.25f);
}

Buffer Landing() {
  Buffer b = Buffer::Mono(0.45);
  Oscillator o;
  b.Add(Render(0.35, [&](double t) {
          // A thump that drops from 155 Hz to about 92 Hz in 40 ms and ends near 55 Hz.
          double hz = 55 + 100 * std::exp(-t / 0.04);
          return static_cast<float>(o.Next(hz) * Pluck(t, 0.003, 0.07));
        }),
        0.0);
  Noise n(9);
  OnePole low;
  b.Add(Render(0.2, [&](double t) { return static_cast<float>(low.Process(n.White(), 700) * Pluck(t, 0.004, 0.04)); }),
        0.0, 0.8f);
  return Finish(b, 0.0f, 0.6f);
}

Buffer Win() {
  Buffer b = Buffer::Mono(3.0);
  const double run[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    b.Add(Marimba(run[i], 0.5, 0.35), 0.13 * i, 0.7f);
    b.Add(Bell(run[i] + 12, 0.4), 0.13 * i, 0.15f);
  }
  // The final chord, held and sparkling.
  const double chord[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    b.Add(Bell(chord[i], 2.0), 0.62 + 0.012 * i, 0.35f);
    b.Add(Marimba(chord[i] - 12, 1.0, 0.2), 0.62, 0.3f);
  }
  b.Add(Kick(0.6), 0.62);
  Noise r(13);
  // Five rising whole-tone steps from 96 to 104, played twice; up to 30 ms of random delay keeps
  // them from ticking evenly.
  for (int i = 0; i < 10; ++i) b.Add(Bell(96 + 2 * (i % 5), 0.3), 0.7 + 0.08 * i + r.Uniform(0, 0.03), 0.08f);
  return Finish(b, 0.35f);
}

Buffer Lose() {
  // A gentle "oh-oh": two sung notes a third apart, downwards.
  Buffer b = Buffer::Mono(1.2);
  // Each note slides into pitch from its third argument: up from 66 to 67, then down from 65 to
  // 63.
  b.Add(Voice(67, 0.32, 66), 0.0, 0.9f);
  b.Add(Voice(63, 0.55, 65), 0.36, 0.9f);
  b.Add(Bass(43, 0.6), 0.36, 0.3f);
  return Finish(b, 0.3f, 0.55f);
}

Buffer Touch() {
  Buffer b = Buffer::Mono(0.2);
  b.Add(Glide(1200, 850, 0.1, 0.03), 0.0, 0.8f);
  b.Add(Marimba(91, 0.15, 0.1), 0.0, 0.3f);
  return Finish(b, 0.1f, 0.5f);
}

Buffer GiftShake() {
  Buffer b = Buffer::Mono(0.9);
  for (int i = 0; i < 6; ++i) {
    // Odd shakes come 15 ms late and sound higher, so the rattle goes back and forth: 0, 0.125,
    // 0.22, 0.345 s and so on.
    double at = 0.11 * i + (i % 2 ? 0.015 : 0.0);
    Noise n(static_cast<uint32_t>(40 + i));
    Filter band(Filter::EMode::BandPass, 2.5);
    double centre = i % 2 ? 2600 : 2000;
    b.Add(Render(0.08, [&](double t) { return static_cast<float>(band.Process(n.White(), centre) * Pluck(t, 0.001, 0.018)); }),
          at, 0.7f);
    b.Add(Glide(i % 2 ? 1050 : 880, 800, 0.06, 0.02), at, 0.35f);
  }
  return Finish(b, 0.12f, 0.55f);
}

Buffer GiftOpen() {
  Buffer b = Buffer::Mono(2.4);
  const double up[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93};
  // The ten bells are 45 ms apart, so the last starts at 0.405 s, just ahead of the chord at 0.5
  // s.
  for (int i = 0; i < 10; ++i) b.Add(Bell(up[i] + 12, 0.6), 0.045 * i, 0.35f);
  Noise n(17);
  Filter high(Filter::EMode::HighPass, 0.7);
  b.Add(Render(1.2, [&](double t) {
          double env = std::sin(PI * std::min(1.0, t / 1.2));
          return static_cast<float>(high.Process(n.White(), 6500) * env * env * 0.05);
        }),
        0.05);
  const double chord[] = {84, 88, 91};
  for (double note : chord) b.Add(Bell(note, 1.85), 0.5, 0.3f);
  return Finish(b, 0.35f);
}

Buffer ItemFly() {
  Buffer b = Buffer::Mono(0.9);
  b.Add(Swoosh(500, 4500, 0.75, 0.45, 23, 1.5), 0.0, 0.8f);
  Oscillator o;
  b.Add(Render(0.7, [&](double t) {
          // Equal times give equal pitch ratios: 500 Hz at the start, about 866 Hz halfway, 1500
          // Hz at the end.
          double hz = 500 * std::pow(3.0, t / 0.7);
          double env = std::sin(PI * t / 0.7);
          return static_cast<float>(o.Next(hz) * env * env * 0.25);
        }),
        0.0);
  b.Add(Bell(96, 0.4), 0.62, 0.35f);
  return Finish(b, 0.2f, 0.55f);
}

Buffer UiClick() {
  Buffer b = Buffer::Mono(0.12);
  b.Add(Glide(1500, 1000, 0.05, 0.012), 0.0, 0.8f);
  Noise n(31);
  Filter band(Filter::EMode::BandPass, 2.0);
  b.Add(Render(0.02, [&](double t) { return static_cast<float>(band.Process(n.White(), 3200) * Pluck(t, 0.0005, 0.004)); }),
        0.0, 0.3f);
  return Finish(b, 0.0f, 0.5f);
}

}  // namespace

// Only builds the list; nothing is rendered until a recipe's function is called. The name becomes
// the file name, and false marks the sound as not a loop, which main writes as WAV.
std::vector<Recipe> EffectSounds() {
  std::vector<Recipe> out;
  // Drawing steps climb a pentatonic scale, so that any run of them sounds tuneful.
  const double pentatonic[] = {72, 74, 76, 79, 81};
  for (int i = 0; i < 5; ++i) {
    double note = pentatonic[i];
    // note is captured by value because the function runs after this loop has ended.
    out.push_back({"draw_" + std::to_string(i + 1), false, [note] { return DrawNote(note); }});
  }
  out.push_back({"undo", false, Undo});
  out.push_back({"splash", false, Splash});
  out.push_back({"pickup_key", false, PickUpKey});
  out.push_back({"door_open", false, DoorOpen});
  out.push_back({"landing", false, Landing});
  out.push_back({"win", false, Win});
  out.push_back({"lose", false, Lose});
  out.push_back({"touch", false, Touch});
  out.push_back({"gift_shake", false, GiftShake});
  out.push_back({"gift_open", false, GiftOpen});
  out.push_back({"item_fly", false, ItemFly});
  out.push_back({"ui_click", false, UiClick});
  return out;
}

}  // namespace sfx
