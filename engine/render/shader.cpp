/*
 * Builds a fixed table of shaders on first use and looks them up in it by name. The table owns the
 * shaders and is neither changed nor freed afterwards, so pointers from Find and All stay valid
 * until the process ends.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <memory>

namespace engine {
namespace {

const std::vector<std::unique_ptr<Shader>>& Registry() {
  static const auto* shaders = [] {
    auto* list = new std::vector<std::unique_ptr<Shader>>();
    auto add = [&](const char* name, EShaderProgram p, EBlendMode b, ECullMode c, bool zWrite, int queue,
                   std::vector<std::string> props) {
      list->push_back(std::make_unique<Shader>(name, p, b, c, zWrite, queue, std::move(props)));
    };
    // Opaque entries write depth and use queue 2000. Blended ones leave depth alone and use 3000,
    // past the 2501 where back-to-front sorting starts: if they wrote depth, a blended surface
    // could hide things behind it that are drawn later.
    add("Unlit/Color", EShaderProgram::UnlitColor, EBlendMode::Opaque, ECullMode::Back, true, GEOMETRY_QUEUE,
        {"_Color"});
    add("Unlit/Texture", EShaderProgram::UnlitTexture, EBlendMode::Opaque, ECullMode::Back, true, GEOMETRY_QUEUE,
        {"_MainTex"});
    add("Unlit/Transparent", EShaderProgram::UnlitTransparent, EBlendMode::Alpha, ECullMode::Back, false,
        TRANSPARENT_QUEUE, {"_MainTex", "_Color"});
    add("Standard", EShaderProgram::Standard, EBlendMode::Opaque, ECullMode::Back, true, GEOMETRY_QUEUE,
        {"_Color", "_MainTex"});
    // Culling is off because a quad mirrored by a negative scale reverses its winding, and Back
    // would drop it.
    add("Sprites/Default", EShaderProgram::Sprite, EBlendMode::Alpha, ECullMode::Off, false, TRANSPARENT_QUEUE,
        {"_MainTex", "_Color"});
    add("UI/Default", EShaderProgram::Ui, EBlendMode::Alpha, ECullMode::Off, false, TRANSPARENT_QUEUE,
        {"_MainTex", "_Color"});
    return list;
  }();
  return *shaders;
}

}  // namespace

Shader::Shader(std::string name, EShaderProgram program, EBlendMode blend, ECullMode cull, bool depthWrite,
               int renderQueue, std::vector<std::string> properties)
    : _name(std::move(name)),
      _program(program),
      _blend(blend),
      _cull(cull),
      _depthWrite(depthWrite),
      _renderQueue(renderQueue),
      _properties(std::move(properties)) {}

// The match is exact, case included; an unknown name gives null, so check the result before use.
const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : Registry())
    if (s->name() == name) return s.get();
  return nullptr;
}

const std::vector<const Shader*>& Shader::All() {
  // Copying once is enough, since the table never grows after it is built.
  static const std::vector<const Shader*> all = [] {
    std::vector<const Shader*> out;
    for (const auto& s : Registry()) out.push_back(s.get());
    return out;
  }();
  return all;
}

bool Shader::HasProperty(std::string_view property) const {
  return std::find(_properties.begin(), _properties.end(), property) != _properties.end();
}

}  // namespace engine
