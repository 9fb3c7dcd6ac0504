/*
 * Fills the resource store with the world pieces and the cast, then tells sprite animation how to
 * reach the picture and the tint of an object. The three callbacks look up the object's
 * SpriteRenderer on each call and keep nothing themselves.
 */
#include "game/tiles/templates/content_templates.h"

#include "engine/anim/sprite_channel.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/templates/art_sprites.h"
#include "game/tiles/templates/cast_templates.h"
#include "game/tiles/templates/world_piece_templates.h"

namespace vardeno::brookmere::content {

namespace {

// Sprite keys of the clips name art pictures ("Art/Characters/Zunka/Head_Sad"); they keep
// the pivots they were drawn with.
engine::SpriteChannelTarget ArtSpriteTarget() {
  engine::SpriteChannelTarget t;
  // False means that the object has no renderer to show a picture on; true says nothing about
  // whether the name was found.
  t.setSprite = [](engine::GameObject& g, std::string_view name) {
    auto* r = g.GetComponent<engine::SpriteRenderer>();
    if (!r) return false;
    r->sprite = art::GetSprite(name);
    return true;
  };
  t.getColor = [](engine::GameObject& g, engine::Color& out) {
    auto* r = g.GetComponent<engine::SpriteRenderer>();
    if (!r) return false;
    out = r->color;
    return true;
  };
  t.setColor = [](engine::GameObject& g, const engine::Color& c) {
    auto* r = g.GetComponent<engine::SpriteRenderer>();
    if (!r) return false;
    r->color = c;
    return true;
  };
  return t;
}

}  // namespace

void RegisterContentTemplates() {
  RegisterAllWorldPieceTemplates();
  RegisterCastTemplates();
  engine::SpriteChannel::SetTarget(ArtSpriteTarget());
}

}  // namespace vardeno::brookmere::content
