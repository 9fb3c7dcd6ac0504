#pragma once
// Shapes for the engine demo, drawn in code into white textures (tinted by whoever draws
// them), with anti-aliased edges.
#include <memory>

#include "engine/render/texture.h"

namespace brookmere::app {

std::shared_ptr<engine::Texture2D> MakeDiscTexture(int size);
std::shared_ptr<engine::Texture2D> MakeStarTexture(int size, int points = 5);
std::shared_ptr<engine::Texture2D> MakeRoundedRectTexture(int width, int height, float radius);
std::shared_ptr<engine::Texture2D> MakeHeartTexture(int size);

}  // namespace brookmere::app
