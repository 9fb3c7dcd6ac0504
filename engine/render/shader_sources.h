#pragma once
// GLSL of the built-in programs. The bodies are written once in the common subset of
// GLSL 3.30 and GLSL ES 3.00; only the first lines differ per dialect.
#include <string>

#include "engine/render/shader.h"

namespace engine {

enum class EGlslDialect { Glsl330 = 0, Essl300 };
enum class EShaderStage { Vertex = 0, Fragment };

// Attribute locations shared by every program.
inline constexpr int ATTRIBUTE_POSITION = 0;
inline constexpr int ATTRIBUTE_NORMAL = 1;
inline constexpr int ATTRIBUTE_UV = 2;
inline constexpr int ATTRIBUTE_COLOR = 3;

std::string ShaderSource(EShaderProgram program, EShaderStage stage, EGlslDialect dialect);

// What a program reads besides its colour (u_color): the draw's texture (otherwise it is
// drawn with a white one) and the vertex colours (the uniform u_vertexColor says which).
bool ProgramSamplesTexture(EShaderProgram program);
bool ProgramUsesVertexColors(EShaderProgram program);

}  // namespace engine
