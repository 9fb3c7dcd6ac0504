#pragma once
// A random player for robustness runs: taps, presses, drags and key presses at random places
// and moments, the same for the same seed.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/input/scripted_input.h"

namespace engine {

// A timeline of about one gesture every few frames over `frames` frames, on a screen of the
// given size. Every press is released and every key let go before the timeline ends.
ScriptedInput MonkeyInput(uint32_t seed, int frames, Vector2 screenSize);

}  // namespace engine
