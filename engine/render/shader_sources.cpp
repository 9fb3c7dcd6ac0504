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
uniform float u_vertexColor;  // 1: the vertex colours tint, 0: they are ignored

out vec2 v_uv;
out vec4 v_color;
out vec3 v_normal;

void main() {
  gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0));
  v_uv = a_uv * u_texST.xy + u_texST.zw;
  v_color = u_vertexColor > 0.5 ? a_color : vec4(1.0);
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
#if defined(PROGRAM_STANDARD)
  vec4 albedo = texture(u_tex, v_uv) * u_color * v_color;
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, u_toLight), 0.0);
  o_color = vec4(albedo.rgb * (u_ambient + u_lightColor * diffuse), albedo.a);
#else
  o_color = texture(u_tex, v_uv) * v_color * u_color;
#endif
}
)";

// Every unlit program is texture × vertex colour × colour, with a white texture or white
// vertex colours standing in for what it does not read (see ProgramSamplesTexture and
// ProgramUsesVertexColors): they share one GL program, and a software rasteriser compiles
// and keeps one set of variants of it instead of one per program.
const char* ProgramDefine(EShaderProgram program) {
  return program == EShaderProgram::Standard ? "PROGRAM_STANDARD" : "PROGRAM_UNLIT";
}

}  // namespace

bool ProgramSamplesTexture(EShaderProgram program) { return program != EShaderProgram::UnlitColor; }

bool ProgramUsesVertexColors(EShaderProgram program) {
  return program == EShaderProgram::Standard || program == EShaderProgram::Sprite || program == EShaderProgram::Ui;
}

std::string ShaderSource(EShaderProgram program, EShaderStage stage, EGlslDialect dialect) {
  std::string s = dialect == EGlslDialect::Glsl330 ? "#version 330 core\n"
                                                   : "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
  s += "#define ";
  s += ProgramDefine(program);
  s += " 1\n";
  s += stage == EShaderStage::Vertex ? VERTEX_BODY : FRAGMENT_BODY;
  return s;
}

}  // namespace engine
