#pragma once
// Things an interface element draws: a coloured or sprite image, a raw texture, a text label.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

class Sprite;
class Texture;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether the element catches pointers (and so counts as an on-screen control).
  bool raycastTarget = true;
  RectTransform* rectTransform() const;
};

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;
};

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};
};

enum class ETextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
  Text() { raycastTarget = false; }
  std::string text;  // UTF-8
  float fontSize = 32;  // canvas units
  ETextAnchor alignment = ETextAnchor::MiddleCenter;
};

}  // namespace engine
