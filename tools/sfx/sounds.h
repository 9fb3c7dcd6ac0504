#pragma once
// The game's sounds, each a recipe that renders one buffer.
#include <functional>
#include <string>
#include <vector>

#include "tools/sfx/synth.h"

namespace sfx {

struct Recipe {
  std::string name;  // file name without extension
  bool loop;         // long seamless loops are written as Ogg Vorbis
  std::function<Buffer()> render;
};

std::vector<Recipe> EffectSounds();
std::vector<Recipe> LoopSounds();

}  // namespace sfx
