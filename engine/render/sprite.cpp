/*
 * Builds sprites over a region of a texture they share ownership of, and turns that region's
 * pixels into texture coordinates.
 */
#include "engine/render/sprite.h"

#include <algorithm>

namespace engine {

// A zero or negative pixelsPerUnit becomes 100, since world sizes are divided by it.
Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit)
    : _texture(std::move(texture)),
      _rect(rect),
      _normalizedPivot(pivot),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {
  // Reads the member because the parameter has been moved from and is now null.
  if (_texture) name = _texture->name;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit) {
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Vector2& pivot, float pixelsPerUnit) {
  // The size must be read before the move below empties the pointer; no texture gives a 0 x 0
  // region.
  Rect whole(0, 0, texture ? static_cast<float>(texture->width()) : 0, texture ? static_cast<float>(texture->height()) : 0);
  return Create(std::move(texture), whole, pivot, pixelsPerUnit);
}

// A rect starting at x 32 in a texture 128 wide gives u 0.25. With no texture or a zero size,
// uvMin and uvMax span 0 to 1.
Vector2 Sprite::uvMin() const {
  if (!_texture || _texture->width() == 0 || _texture->height() == 0) return {0, 0};
  return {_rect.x / _texture->width(), _rect.y / _texture->height()};
}

Vector2 Sprite::uvMax() const {
  if (!_texture || _texture->width() == 0 || _texture->height() == 0) return {1, 1};
  return {_rect.xMax() / _texture->width(), _rect.yMax() / _texture->height()};
}

}  // namespace engine
