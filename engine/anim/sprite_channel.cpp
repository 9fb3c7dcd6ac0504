#include "engine/anim/sprite_channel.h"

#include <utility>

namespace engine {
namespace {

SpriteChannelTarget& Current() {
  static SpriteChannelTarget target = SpriteChannel::DefaultTarget();
  return target;
}

}  // namespace

const SpriteChannelTarget& SpriteChannel::Target() { return Current(); }

void SpriteChannel::SetTarget(SpriteChannelTarget target) {
  if (!target.setSprite && !target.getColor && !target.setColor) target = DefaultTarget();
  Current() = std::move(target);
}

SpriteChannelTarget SpriteChannel::DefaultTarget() {
  // Until the renderer's sprite renderer is available, sprite and colour channels have nowhere to go.
  return {};
}

}  // namespace engine
