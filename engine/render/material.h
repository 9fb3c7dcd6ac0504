#pragma once
// A shader plus its property values. Materials are shared by pointer: every renderer that
// holds the same material draws with the same values. Copy-construct one to get an
// independent material (MeshRenderer::material() does that for a renderer of its own).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material : public Object {
 public:
  // None falls back to "Unlit/Color", logged.
  explicit Material(const Shader* shader);
  // By shader name, for example Material("Unlit/Color").
  explicit Material(std::string_view shaderName);
  Material(const Material& other) = default;
  std::string TypeName() const override { return "Material"; }

  std::string name;

  const Shader* shader() const { return _shader; }
  void SetShader(const Shader* shader);

  // "_Color": white until set.
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  // "_MainTex": none until set (drawn as white).
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
  Vector2 mainTextureScale() const { return _mainTextureScale; }
  void SetMainTextureScale(const Vector2& s) { _mainTextureScale = s; }
  Vector2 mainTextureOffset() const { return _mainTextureOffset; }
  void SetMainTextureOffset(const Vector2& o) { _mainTextureOffset = o; }

  // The shader's queue unless set; -1 goes back to the shader's.
  int renderQueue() const { return _renderQueue >= 0 ? _renderQueue : _shader->renderQueue(); }
  void SetRenderQueue(int queue) { _renderQueue = queue; }
  bool isTransparent() const { return renderQueue() >= TRANSPARENT_QUEUE_START; }

  // Whether the shader reads this property.
  bool HasProperty(std::string_view property) const { return _shader->HasProperty(property); }
  void SetColor(std::string_view property, const Color& c) { _colors[std::string(property)] = c; }
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float v) { _floats[std::string(property)] = v; }
  float GetFloat(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  const Shader* _shader;
  int _renderQueue = -1;
  Vector2 _mainTextureScale{1, 1};
  Vector2 _mainTextureOffset{0, 0};
  std::map<std::string, Color, std::less<>> _colors;
  std::map<std::string, float, std::less<>> _floats;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
};

}  // namespace engine
