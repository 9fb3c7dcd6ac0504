#include "engine/render/shader_sources.h"

namespace engine {
namespace {

constexpr const char* VERTEX_BODY = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec4 u_texST;

out vec2 v_uv;
out vec4 v_color;
out vec3 v_normal;

void main() {
  gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0));
  v_uv = a_uv * u_texST.xy + u_texST.zw;
  v_color = a_color;
  v_normal = u_normalMatrix * a_normal;
}
)";

constexpr const char* FRAGMENT_BODY = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_normal;

uniform vec4 u_color;
uniform sampler2D u_tex;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;

out vec4 o_color;

void main() {
#if defined(PROGRAM_UNLIT_COLOR)
  o_color = u_color;
#elif defined(PROGRAM_UNLIT_TEXTURE)
  o_color = texture(u_tex, v_uv);
#elif defined(PROGRAM_UNLIT_TRANSPARENT)
  o_color = texture(u_tex, v_uv) * u_color;
#elif defined(PROGRAM_STANDARD)
  vec4 albedo = texture(u_tex, v_uv) * u_color * v_color;
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, u_toLight), 0.0);
  o_color = vec4(albedo.rgb * (u_ambient + u_lightColor * diffuse), albedo.a);
#else
  o_color = texture(u_tex, v_uv) * v_color * u_color;
#endif
}
)";

const char* ProgramDefine(EShaderProgram program) {
  switch (program) {
    case EShaderProgram::UnlitColor: return "PROGRAM_UNLIT_COLOR";
    case EShaderProgram::UnlitTexture: return "PROGRAM_UNLIT_TEXTURE";
    case EShaderProgram::UnlitTransparent: return "PROGRAM_UNLIT_TRANSPARENT";
    case EShaderProgram::Standard: return "PROGRAM_STANDARD";
    case EShaderProgram::Sprite: return "PROGRAM_SPRITE";
    case EShaderProgram::Ui: return "PROGRAM_UI";
    case EShaderProgram::Count: break;
  }
  return "PROGRAM_SPRITE";
}

// One triangle over the whole viewport, copying the finished frame texel for texel.
constexpr const char* PRESENT_VERTEX = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* PRESENT_FRAGMENT = R"(
uniform sampler2D u_tex;
out vec4 o_color;

void main() {
  o_color = texelFetch(u_tex, ivec2(gl_FragCoord.xy), 0);
}
)";

std::string DialectHeader(EGlslDialect dialect) {
  return dialect == EGlslDialect::Glsl330 ? "#version 330 core\n"
                                          : "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
}

}  // namespace

std::string ShaderSource(EShaderProgram program, EShaderStage stage, EGlslDialect dialect) {
  std::string s = DialectHeader(dialect);
  s += "#define ";
  s += ProgramDefine(program);
  s += " 1\n";
  s += stage == EShaderStage::Vertex ? VERTEX_BODY : FRAGMENT_BODY;
  return s;
}

std::string PresentShaderSource(EShaderStage stage, EGlslDialect dialect) {
  return DialectHeader(dialect) + (stage == EShaderStage::Vertex ? PRESENT_VERTEX : PRESENT_FRAGMENT);
}

}  // namespace engine
