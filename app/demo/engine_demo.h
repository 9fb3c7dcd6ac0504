#pragma once
// "Engine Demo": a small island that shows what the engine draws: lit and unlit meshes in
// perspective, overlapping sprites in sorting order, accented text and a button.

namespace brookmere::app {

// Registers the scene "Engine Demo" with the scene manager (once).
void RegisterEngineDemoScene();

}  // namespace brookmere::app
