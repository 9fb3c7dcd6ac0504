#pragma once
// Small helpers shared by the content's template builders: child objects, art sprites
// (upright or lying flat), drop shadows, meshes and box colliders.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class SpriteRenderer;
}  // namespace engine

namespace vardeno::brookmere::parts {

// Upright art leans back by this much, towards the puzzle camera that looks down at about
// 58 degrees, so that it is seen nearly face on instead of squashed to half its height.
inline constexpr float UPRIGHT_TILT = 40.0f;

engine::GameObject* Child(engine::GameObject* parent, std::string name, const engine::Vector3& localPosition = {0, 0, 0});
// A sprite renderer showing the art picture, drawn at `order` among its sorting group.
engine::SpriteRenderer* AddSprite(engine::GameObject* object, std::string_view art, int order);
// A child that shows the picture upright (facing south), leaning back by UPRIGHT_TILT.
engine::GameObject* SpriteChild(engine::GameObject* parent, std::string name, std::string_view art, int order,
                                const engine::Vector3& localPosition = {0, 0, 0}, float scale = 1);
// A part of a figure: the picture in the figure's own plane (the figure leans as a whole).
engine::GameObject* PartChild(engine::GameObject* parent, std::string name, std::string_view art, int order,
                              const engine::Vector3& localPosition = {0, 0, 0});
// A child that shows the picture lying on the ground, face up, its top to the north.
engine::GameObject* FlatSpriteChild(engine::GameObject* parent, std::string name, std::string_view art, int order,
                                    const engine::Vector3& localPosition = {0, 0, 0}, float scale = 1);
// The soft shadow lying under an object, `width` units across.
engine::GameObject* Shadow(engine::GameObject* parent, float width, const engine::Vector3& localPosition = {0, 0.004f, 0},
                           std::string name = "Shadow");
void AddMesh(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material = {});
void AddBox(engine::GameObject* object, const engine::Vector3& center, const engine::Vector3& size);
// A material of the shader showing the art picture repeated.
std::shared_ptr<engine::Material> TexturedMaterial(std::string_view shader, std::string_view art);

}  // namespace vardeno::brookmere::parts
