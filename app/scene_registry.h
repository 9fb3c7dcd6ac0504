#pragma once

#include <string>

#include "engine/platform/platform.h"

namespace brookmere::app {

// Registers every scene and template of the game with the engine, in build order.
void RegisterAll();
// The scene the game starts in when none is asked for.
const char* StartSceneName();
// Plans the launch of the scene (nothing for scenes without such a plan): the pictures it
// shows in its first frame are decoded on the second core, once the GL driver is loaded while
// the window opens (at once when headless), and the other files its building reads are loaded
// by the main thread while it waits for the driver.
void PlanFirstFrame(const std::string& scene, engine::PlatformConfig* config);

}  // namespace brookmere::app
