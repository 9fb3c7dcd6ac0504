/*
 * Stores property values by name and answers each lookup with a default when the name was never
 * set: white, 0 or no texture. Setting or reading a value does not check that the shader has such
 * a property. Both constructors go through OrFallback and read the shader's name at once, so
 * "Unlit/Color" has to be findable by then.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace engine {
namespace {

const Shader* OrFallback(const Shader* shader, std::string_view wanted) {
  if (shader) return shader;
  Log::Error("Material: no shader named \"" + std::string(wanted) + "\", using Unlit/Color");
  return Shader::Find("Unlit/Color");
}

}  // namespace

Material::Material(const Shader* shader) : _shader(OrFallback(shader, "(none)")) { name = _shader->name(); }

Material::Material(std::string_view shaderName) : _shader(OrFallback(Shader::Find(shaderName), shaderName)) {
  name = _shader->name();
}

void Material::SetShader(const Shader* shader) {
  // Null is ignored, because renderQueue() and HasProperty() dereference _shader without a check.
  if (shader) _shader = shader;
}

Color Material::GetColor(std::string_view property) const {
  auto it = _colors.find(property);
  return it == _colors.end() ? Color::White() : it->second;
}

float Material::GetFloat(std::string_view property) const {
  auto it = _floats.find(property);
  return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  // Null erases the entry, so the map holds no null pointers.
  if (texture)
    _textures[std::string(property)] = std::move(texture);
  else
    _textures.erase(std::string(property));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = _textures.find(property);
  return it == _textures.end() ? nullptr : it->second;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  // Whole maps are replaced, so values set only here are lost. Textures stay shared, and the name,
  // shader and render queue are left alone.
  _colors = other._colors;
  _floats = other._floats;
  _textures = other._textures;
  _mainTextureScale = other._mainTextureScale;
  _mainTextureOffset = other._mainTextureOffset;
}

}  // namespace engine
