#pragma once
#include <string>

namespace brookmere::app {

// "Island": the first level of World 1 set up for single-level play (draw with the finger,
// the mouse or the arrow keys, Space to walk, Backspace to start again).
void RegisterIslandScene();
// The same island under another scene name.
void RegisterIslandSceneAs(const std::string& name);

}  // namespace brookmere::app
