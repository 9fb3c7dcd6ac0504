#pragma once
// Where a draw command lands on its target, in target pixels (rows from the bottom), so that
// a partial redraw can leave out the commands that cannot touch it. A software rasteriser
// records each command's state whether or not its triangles are then scissored away: about
// 30 KB a command in llvmpipe, for every part of every frame.
#include "engine/render/rect.h"
#include "engine/render/render_device.h"

namespace engine {

// False when the command's reach is unknown (part of it lies behind the camera): it must be
// drawn. Otherwise *out covers every pixel the command can write, with a pixel to spare; an
// empty rectangle means it writes none.
bool CommandScreenRect(const DrawCommand& c, const RenderPass& pass, const Matrix4x4& viewProj, RectInt* out);

// Whether the command can write a pixel of the pass's scissor (always, without one).
bool CommandTouchesScissor(const DrawCommand& c, const RenderPass& pass, const Matrix4x4& viewProj);

// Screen pixels per texel of a texture of that size, along the axis where the texture is
// drawn largest, for stream geometry (quads: sprites, interface); negative when unknown
// (meshes, geometry behind the camera, no texture extent).
float CommandTexelScale(const DrawCommand& c, const RenderPass& pass, const Matrix4x4& viewProj, int textureWidth,
                        int textureHeight);

}  // namespace engine
