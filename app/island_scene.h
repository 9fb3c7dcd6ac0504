#pragma once

namespace brookmere::app {

// "Island": the first level of World 1 set up for single-level play (draw with the finger,
// the mouse or the arrow keys, Space to walk, Backspace to start again).
void RegisterIslandScene();

}  // namespace brookmere::app
