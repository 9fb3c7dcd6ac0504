#pragma once
// How sprite and colour channels reach the renderer: by default they write the sprite
// renderer on the channel's object (sprites looked up by resource name). Tools and tests
// may route them elsewhere.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Sprite;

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

  // How the default target finds a sprite by name. The default makes a whole-texture sprite
  // (pivot at the centre, 100 pixels per unit) of the resource store's image of that path;
  // a game with a sprite catalogue installs its own. None restores the default.
  using SpriteResolver = std::function<std::shared_ptr<Sprite>(std::string_view name)>;
  static void SetSpriteResolver(SpriteResolver resolver);
  static std::shared_ptr<Sprite> ResolveSprite(std::string_view name);
};

}  // namespace engine
