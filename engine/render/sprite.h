#pragma once
// A region of a texture drawn as a flat quad: the region in texture pixels, a pivot (the
// point the sprite is placed and flipped about) and the pixels that make one world unit.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite : public Object {
 public:
  // rect in texture pixels (bottom-left origin); pivot as a fraction of rect (0.5, 0.5 = centre).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                        const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  // The whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Vector2& pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);
  std::string TypeName() const override { return "Sprite"; }

  std::string name;

  const std::shared_ptr<Texture>& texture() const { return _texture; }
  const Rect& rect() const { return _rect; }
  // Pivot in pixels from the rect's bottom-left corner.
  Vector2 pivot() const { return _normalizedPivot * _rect.size(); }
  Vector2 normalizedPivot() const { return _normalizedPivot; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  // Size in world units.
  Vector2 size() const { return _rect.size() / _pixelsPerUnit; }
  // Local corners in world units, pivot at the origin: bottom-left and top-right.
  Vector2 localMin() const { return -pivot() / _pixelsPerUnit; }
  Vector2 localMax() const { return (_rect.size() - pivot()) / _pixelsPerUnit; }
  // Texture coordinates of the region: bottom-left and top-right.
  Vector2 uvMin() const;
  Vector2 uvMax() const;

  Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit);

 private:
  std::shared_ptr<Texture> _texture;
  Rect _rect;
  Vector2 _normalizedPivot;
  float _pixelsPerUnit;
};

}  // namespace engine
