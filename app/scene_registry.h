#pragma once

namespace brookmere::app {

// Registers every scene and template of the game with the engine, in build order.
void RegisterAll();
// The scene the game starts in when none is asked for.
const char* StartSceneName();

}  // namespace brookmere::app
