/*
 * Applies materials, sprite settings and particle stops to scene objects on behalf of the tiles
 * and the world settings. Each world's two materials sit in one static map keyed by the settings'
 * address; they are made on first need and shared by the pieces that take them. The helpers do
 * nothing on a null object or one without the renderer they look for, so callers need not check
 * first.
 */
#include "game/tiles/world_look.h"

#include <map>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/tiles/templates/art_sprites.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere::look {

namespace {

struct WorldMaterials {
  std::shared_ptr<engine::Material> terrain;
  std::shared_ptr<engine::Material> path;
};

std::map<const data::WorldSettings*, WorldMaterials>& Materials() {
  static std::map<const data::WorldSettings*, WorldMaterials> m;
  return m;
}

// An empty shader name falls back to Standard. A texture that fails to load leaves the material
// with its colour alone.
std::shared_ptr<engine::Material> Make(const data::MaterialDesc& d) {
  auto m = std::make_shared<engine::Material>(d.shader.empty() ? std::string_view("Standard") : std::string_view(d.shader));
  m->SetColor(d.color);
  if (!d.texture.empty())
    if (auto t = engine::Texture2D::Load(d.texture)) {
      if (d.repeat) t->wrapMode = engine::ETextureWrapMode::Repeat;
      m->SetMainTexture(t);
    }
  return m;
}

// Fills in whichever material is missing, so a world that was never prepared works too. The
// reference stays valid until PrepareMaterials erases the entry.
WorldMaterials& For(data::WorldSettings& world) {
  WorldMaterials& w = Materials()[&world];
  if (!w.terrain) w.terrain = Make(world.terrainMaterial);
  if (!w.path) w.path = Make(world.pathMaterial);
  return w;
}

// Depth first: the object itself, then each child with all that lies under it.
engine::MeshRenderer* FirstMeshRenderer(engine::GameObject& g) {
  if (auto* r = g.GetComponent<engine::MeshRenderer>()) return r;
  for (auto& ch : g.children())
    if (auto* r = FirstMeshRenderer(*ch)) return r;
  return nullptr;
}

}  // namespace

// Erasing first forces new materials from the current settings; pieces made earlier keep the old
// ones.
void PrepareMaterials(data::WorldSettings& world) {
  Materials().erase(&world);
  For(world);
}

void SetTerrainMaterial(data::WorldSettings& world, engine::GameObject* piece) {
  if (!piece) return;
  if (auto* r = piece->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(For(world).terrain);
}

void SetPathMaterial(data::WorldSettings& world, engine::GameObject* piece) {
  if (!piece) return;
  if (auto* r = FirstMeshRenderer(*piece)) {
    const auto& m = For(world).path;
    // A road piece back from the pool usually has this material already and is left alone.
    if (r->sharedMaterial() != m) r->SetSharedMaterial(m);
  }
}

void StopParticles(engine::GameObject* object) {
  if (!object) return;
  // Stopped, it keeps what it already shows.
  if (auto* p = object->GetComponent<engine::ParticleSystem>()) p->Stop(true, engine::EParticleSystemStopBehavior::StopEmitting);
}

void SetSpriteColor(engine::GameObject* spriteObject, const engine::Color& color) {
  if (!spriteObject) return;
  if (auto* r = spriteObject->GetComponent<engine::SpriteRenderer>()) r->color = color;
}

// Clear also stands for a missing object or renderer, so it does not prove that a sprite is there.
engine::Color SpriteColor(const engine::GameObject* spriteObject) {
  if (!spriteObject) return engine::Color::Clear();
  if (auto* r = spriteObject->GetComponent<engine::SpriteRenderer>()) return r->color;
  return engine::Color::Clear();
}

// Switches the renderer only; the object and its children stay active.
void SetSpriteVisible(engine::GameObject* spriteObject, bool visible) {
  if (!spriteObject) return;
  if (auto* r = spriteObject->GetComponent<engine::SpriteRenderer>())
    if (r->enabled() != visible) r->SetEnabled(visible);
}

bool SpriteVisible(const engine::GameObject* spriteObject) {
  if (!spriteObject) return false;
  auto* r = spriteObject->GetComponent<engine::SpriteRenderer>();
  return r && r->enabled();
}

// Adds a renderer on every call without looking for an existing one. With an empty name no picture
// is set, but colour and order still are.
void AddSprite(engine::GameObject* object, const std::string& sprite, const engine::Color& color, int order) {
  if (!object) return;
  auto* r = object->AddComponent<engine::SpriteRenderer>();
  if (!sprite.empty()) r->sprite = art::GetSprite(sprite);
  r->color = color;
  r->sortingOrder = order;
}

void SetSortingOrder(engine::GameObject* object, int order) {
  if (!object) return;
  if (auto* r = object->GetComponent<engine::Renderer>()) r->sortingOrder = order;
}

}  // namespace vardeno::brookmere::look
