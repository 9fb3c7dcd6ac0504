#pragma once
// Small builders for the interface pieces of the house-ads panel, its stamp and the grown-up
// check: a positioned rectangle, an image on it, a label filling it.
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace brookmere::app {

engine::RectTransform* MakeUiRect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                  engine::Vector2 position, engine::Vector2 size);
engine::Image* MakeUiImage(engine::RectTransform* rect, std::shared_ptr<engine::Sprite> sprite, engine::Color color,
                           bool catchesPointers = true);
engine::Text* MakeUiLabel(engine::Transform* parent, const std::string& text, float size, engine::Color color);

}  // namespace brookmere::app
