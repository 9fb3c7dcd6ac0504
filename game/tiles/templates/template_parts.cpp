/*
 * Creates the objects, renderers, colliders and materials that template builders put pieces
 * together from. The sprite helpers build on one another: Child makes and places the object,
 * AddSprite gives it a picture, and the other sprite helpers differ in how they turn it. Nothing
 * is kept between calls.
 */
#include "game/tiles/templates/template_parts.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/tiles/templates/art_sprites.h"

namespace vardeno::brookmere::parts {

engine::GameObject* Child(engine::GameObject* parent, std::string name, const engine::Vector3& localPosition) {
  engine::GameObject* g = engine::GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
  g->transform().SetLocalPosition(localPosition);
  return g;
}

engine::SpriteRenderer* AddSprite(engine::GameObject* object, std::string_view art, int order) {
  auto* r = object->AddComponent<engine::SpriteRenderer>();
  r->sprite = art::GetSprite(art);
  r->sortingOrder = order;
  return r;
}

engine::GameObject* SpriteChild(engine::GameObject* parent, std::string name, std::string_view art, int order,
                                const engine::Vector3& localPosition, float scale) {
  engine::GameObject* g = Child(parent, std::move(name), localPosition);
  g->transform().SetLocalScale({scale, scale, scale});
  g->transform().SetLocalEulerAngles({UPRIGHT_TILT, 0, 0});
  AddSprite(g, art, order);
  return g;
}

// Left untilted on purpose: under a root that already leans by 40 degrees, SpriteChild would bring
// the part to 80.
engine::GameObject* PartChild(engine::GameObject* parent, std::string name, std::string_view art, int order,
                              const engine::Vector3& localPosition) {
  engine::GameObject* g = Child(parent, std::move(name), localPosition);
  AddSprite(g, art, order);
  return g;
}

engine::GameObject* FlatSpriteChild(engine::GameObject* parent, std::string name, std::string_view art, int order,
                                    const engine::Vector3& localPosition, float scale) {
  // SpriteChild sets the upright tilt, and the angles set below replace it, so they have to come
  // second.
  engine::GameObject* g = SpriteChild(parent, std::move(name), art, order, localPosition, scale);
  // +90 degrees about x turns the sprite's face (-z) up and its top (+y) north.
  g->transform().SetLocalEulerAngles({90, 0, 0});
  return g;
}

// At scale 1 the picture is 220 / PIXELS_PER_UNIT units wide, and dividing the wanted width by
// that gives the scale. Order -100 puts it beneath parts numbered from 0 up.
engine::GameObject* Shadow(engine::GameObject* parent, float width, const engine::Vector3& localPosition, std::string name) {
  // The shadow picture is 220 pixels wide.
  return FlatSpriteChild(parent, std::move(name), "Art/Common/Shadow", -100, localPosition,
                         width * art::PIXELS_PER_UNIT / 220.0f);
}

void AddMesh(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
  object->AddComponent<engine::MeshFilter>(std::move(mesh));
  object->AddComponent<engine::MeshRenderer>(std::move(material));
}

// Each call adds one more collider, so an object can carry several, such as one per water edge.
void AddBox(engine::GameObject* object, const engine::Vector3& center, const engine::Vector3& size) {
  auto* box = object->AddComponent<engine::BoxCollider>();
  box->center = center;
  box->size = size;
}

std::shared_ptr<engine::Material> TexturedMaterial(std::string_view shader, std::string_view art) {
  auto m = std::make_shared<engine::Material>(shader);
  m->name = std::string(art);
  // Without a texture the material is still returned, named after the picture. Repeat matters
  // where u runs past 1, as it does along a shore with several sides.
  if (auto t = engine::Texture2D::Load(art)) {
    t->wrapMode = engine::ETextureWrapMode::Repeat;
    m->SetMainTexture(t);
  }
  return m;
}

}  // namespace vardeno::brookmere::parts
