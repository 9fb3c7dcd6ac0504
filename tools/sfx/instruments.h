#pragma once
// The voices the sounds and the music are made of; each renders one mono note.
#include "tools/sfx/synth.h"

namespace sfx {

// Wooden bar: a soft mallet hit with a quickly fading overtone.
Buffer Marimba(double note, double seconds, double brightness = 0.3);
// Glassy bell with inharmonic partials.
Buffer Bell(double note, double seconds);
// Plucked string (Karplus-Strong), like a small ukulele.
Buffer PluckedString(double note, double seconds, uint32_t seed);
// Round plucked bass.
Buffer Bass(double note, double seconds);
// A sung "oh" on a note, with vibrato.
Buffer Voice(double note, double seconds, double glideFrom = 0.0);
// Drums kept soft for small ears.
Buffer Kick(double gain = 1.0);
Buffer Snap(uint32_t seed);
Buffer Shaker(uint32_t seed, double seconds = 0.06);
// A sine whose pitch glides from one frequency to another, with a pluck envelope.
Buffer Glide(double fromHz, double toHz, double seconds, double decay);
// Noise through a band-pass whose centre sweeps; shaped by rise and fall times.
Buffer Swoosh(double fromHz, double toHz, double seconds, double rise, uint32_t seed, double q = 1.2);

}  // namespace sfx
