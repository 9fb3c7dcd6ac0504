/*
 * Connects sprite and colour channels to whatever shows them, through one process-wide state that
 * holds the target, an optional resolver and the sprites already made. The default target acts on
 * the object's SpriteRenderer; its ShowSprite asks ResolveSprite, which uses the installed
 * resolver or else TextureSprite and its cache. The state has no lock, so calls must not overlap
 * across threads.
 */
#include "engine/anim/sprite_channel.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

struct ChannelState {
  SpriteChannelTarget target = SpriteChannel::DefaultTarget();
  SpriteChannel::SpriteResolver resolver;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> made;  // by the default resolver
  std::set<std::string, std::less<>> reported;
};

ChannelState& State() {
  static auto* s = new ChannelState();  // animators may outlive static teardown
  return *s;
}

std::shared_ptr<Sprite> TextureSprite(std::string_view name) {
  auto& made = State().made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  if (auto texture = Texture2D::Load(name)) {
    sprite = Sprite::Create(texture);
    sprite->name = std::string(name);
  }
  // A failed load is kept too, as a null sprite, so a missing texture is not tried again until
  // SetSpriteResolver clears the cache.
  made.emplace(std::string(name), sprite);
  return sprite;
}

bool ShowSprite(GameObject& target, std::string_view name) {
  auto* r = target.GetComponent<SpriteRenderer>();
  if (!r) return false;
  if (name.empty()) {
    r->sprite = nullptr;
    return true;
  }
  // A channel that holds one sprite stops here without a lookup. A resolver whose sprites carry
  // other names than those asked for is called again each time.
  if (r->sprite && r->sprite->name == name) return true;
  std::shared_ptr<Sprite> sprite = SpriteChannel::ResolveSprite(name);
  if (!sprite) {
    if (State().reported.emplace(std::string(name)).second)
      Log::Warning("Animation: no sprite \"" + std::string(name) + "\" for \"" + target.name + "\"");
    return false;
  }
  r->sprite = std::move(sprite);
  return true;
}

bool ReadColour(GameObject& target, Color& out) {
  auto* r = target.GetComponent<SpriteRenderer>();
  if (!r) return false;
  out = r->color;
  return true;
}

bool WriteColour(GameObject& target, const Color& c) {
  auto* r = target.GetComponent<SpriteRenderer>();
  if (!r) return false;
  r->color = c;
  return true;
}

}  // namespace

const SpriteChannelTarget& SpriteChannel::Target() { return State().target; }

void SpriteChannel::SetTarget(SpriteChannelTarget target) {
  // A target with even one function set is kept as given, so callers must test each function
  // before using it.
  if (!target.setSprite && !target.getColor && !target.setColor) target = DefaultTarget();
  State().target = std::move(target);
}

SpriteChannelTarget SpriteChannel::DefaultTarget() { return {&ShowSprite, &ReadColour, &WriteColour}; }

void SpriteChannel::SetSpriteResolver(SpriteResolver resolver) {
  State().resolver = std::move(resolver);
  // Sprites made and names reported so far are forgotten, so a name still missing is logged once
  // more.
  State().made.clear();
  State().reported.clear();
}

std::shared_ptr<Sprite> SpriteChannel::ResolveSprite(std::string_view name) {
  if (State().resolver) return State().resolver(name);
  return TextureSprite(name);
}

}  // namespace engine
