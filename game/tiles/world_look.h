#pragma once
// What the tiles and the world settings ask of the renderer: materials on pieces, floor
// colours, sprites of keys, doors and props, and particle systems. Kept in one place so
// the tiles themselves stay free of rendering details.
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace vardeno::brookmere::data {
class WorldSettings;
struct MaterialDesc;
}  // namespace vardeno::brookmere::data

namespace vardeno::brookmere::look {

// Makes the world's shared terrain and path materials (once per puzzle scene).
void PrepareMaterials(data::WorldSettings& world);
// The mesh renderer on the piece's own object takes the terrain material.
void SetTerrainMaterial(data::WorldSettings& world, engine::GameObject* piece);
// The first mesh renderer on the piece or under it takes the path material.
void SetPathMaterial(data::WorldSettings& world, engine::GameObject* piece);
void StopParticles(engine::GameObject* object);

// Sprite renderer helpers used by keys, doors and props.
void SetSpriteColor(engine::GameObject* spriteObject, const engine::Color& color);
engine::Color SpriteColor(const engine::GameObject* spriteObject);
void SetSpriteVisible(engine::GameObject* spriteObject, bool visible);
bool SpriteVisible(const engine::GameObject* spriteObject);
// Adds a sprite renderer showing the sprite resource, tinted, with a drawing order.
void AddSprite(engine::GameObject* object, const std::string& sprite, const engine::Color& color, int order);
void SetSortingOrder(engine::GameObject* object, int order);

}  // namespace vardeno::brookmere::look
