#pragma once
// Shaders by name. Each names one of the device's built-in programs and its fixed render
// state; materials pick one with Shader::Find.
//
//   "Unlit/Color"        _Color only, no lighting, no texture, opaque.
//   "Unlit/Texture"      _MainTex only, no lighting, opaque.
//   "Unlit/Transparent"  _MainTex × _Color, alpha-blended, no depth write.
//   "Standard"           _Color × _MainTex × vertex colour, lit by one directional light + ambient.
//   "Sprites/Default"    _MainTex × _Color × vertex (renderer) colour, alpha-blended, no culling.
//   "UI/Default"         screen-space quads and text: _MainTex × vertex colour, alpha-blended.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Programs the render devices implement.
enum class EShaderProgram { UnlitColor = 0, UnlitTexture, UnlitTransparent, Standard, Sprite, Ui, Count };
enum class EBlendMode { Opaque = 0, Alpha };
enum class ECullMode { Back = 0, Off };

// Render queues: lower draws first; above TRANSPARENT_QUEUE_START things sort back to front.
inline constexpr int GEOMETRY_QUEUE = 2000;
inline constexpr int TRANSPARENT_QUEUE_START = 2501;
inline constexpr int TRANSPARENT_QUEUE = 3000;

class Shader {
 public:
  // The shader with that name, or none.
  static const Shader* Find(std::string_view name);
  static const std::vector<const Shader*>& All();

  const std::string& name() const { return _name; }
  EShaderProgram program() const { return _program; }
  EBlendMode blend() const { return _blend; }
  ECullMode cull() const { return _cull; }
  bool depthWrite() const { return _depthWrite; }
  bool lit() const { return _program == EShaderProgram::Standard; }
  int renderQueue() const { return _renderQueue; }
  // Material properties it reads ("_Color", "_MainTex", ...).
  const std::vector<std::string>& properties() const { return _properties; }
  bool HasProperty(std::string_view property) const;

  Shader(std::string name, EShaderProgram program, EBlendMode blend, ECullMode cull, bool depthWrite, int renderQueue,
         std::vector<std::string> properties);

 private:
  std::string _name;
  EShaderProgram _program;
  EBlendMode _blend;
  ECullMode _cull;
  bool _depthWrite;
  int _renderQueue;
  std::vector<std::string> _properties;
};

}  // namespace engine
