#pragma once

#include <string>

namespace brookmere::app {

// Registers every scene and template of the game with the engine, in build order.
void RegisterAll();
// The scene the game starts in when none is asked for.
const char* StartSceneName();
// Starts decoding the pictures that the scene shows in its first frame on a worker thread
// (nothing for scenes without such a list), so that they are ready when it is built.
void PrefetchFirstPictures(const std::string& scene);
// Loads the files that the scene's building reads (nothing for scenes without such a list),
// for the main thread to do while it would otherwise wait for the GL driver.
void LoadFirstFiles(const std::string& scene);

}  // namespace brookmere::app
