#pragma once
// How sprite and colour channels reach the renderer: by default they write the sprite
// renderer on the channel's object (sprites looked up by resource name). Tools and tests
// may route them elsewhere.
#include <functional>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class GameObject;

struct SpriteChannelTarget {
  // Shows the named sprite (an empty name clears it); false when the object has no sprite.
  std::function<bool(GameObject&, std::string_view spriteName)> setSprite;
  std::function<bool(GameObject&, Color& out)> getColor;
  std::function<bool(GameObject&, const Color&)> setColor;
};

class SpriteChannel {
 public:
  static const SpriteChannelTarget& Target();
  // Replaces the target; an empty one restores the default.
  static void SetTarget(SpriteChannelTarget target);
  static SpriteChannelTarget DefaultTarget();
};

}  // namespace engine
