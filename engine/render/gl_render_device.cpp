#include "engine/render/gl_render_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/draw_bounds.h"
#include "engine/render/gpu_resource.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/texture_pages.h"

namespace engine {
namespace {

// Interleaved vertex of uploaded meshes.
struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  uint8_t color[4];
};

struct Program {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMatrix = -1, texST = -1, color = -1, tex = -1, toLight = -1,
        lightColor = -1, ambient = -1, vertexColor = -1;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint32_t version = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
  int filter = -1;
  int wrap = -1;
  bool mipmaps = false;
  bool halved = false;  // uploaded at half size: every draw so far showed it at half size or less
};

// A texture shared by small pictures (see texture_pages.h); `live` counts the pictures on it.
struct GpuPage {
  GLuint id = 0;  // 0: a free slot
  int width = 0, height = 0;
  int live = 0;
};

// A picture kept on a page.
struct PagedPicture {
  size_t page = 0;
  RectInt rect;
  uint32_t version = 0;
  bool halved = false;
};

// A picture to put on a page, at half size or whole.
struct PageNewcomer {
  const Texture2D* tex;
  bool halved;
};

// What Execute() works out for each command of a pass before drawing it.
struct CommandPlan {
  bool drawn = false;        // it reaches the pass's scissor
  float texelScale = -1.0f;  // screen pixels per texel of its picture (negative: unknown)
  const Texture2D* picture = nullptr;   // its picture, when it can be read from a page
  const PagedPicture* paged = nullptr;  // where it is read from
};

struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  uint32_t version = 0;
  int filter = -1;
  int wrap = -1;
  bool window = false;  // the window's own framebuffer (fbo), owned by the window system

  bool ready() const { return fbo != 0 || window; }
};

GLuint CompileStage(GLenum type, const std::string& source, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

void DestroyTarget(GpuTarget& t) {
  if (t.window) {
    t = GpuTarget{};
    return;
  }
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.samples > 0) {
    if (t.color) glDeleteRenderbuffers(1, &t.color);
  } else if (t.color) {
    glDeleteTextures(1, &t.color);
  }
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = GpuTarget{};
}

// Colour texture (or multisampled renderbuffer) plus optional depth-stencil, framebuffer-complete.
bool CreateTarget(GpuTarget& t, int width, int height, int samples, bool depth) {
  DestroyTarget(t);
  t.width = width;
  t.height = height;
  t.samples = samples;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (samples > 0) {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  } else {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  }
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

// Whether a window framebuffer has a depth buffer of its own.
bool WindowHasDepth(GLuint fbo) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  GLenum attachment = fbo ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
  GLint type = GL_NONE, bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  while (glGetError() != GL_NO_ERROR) {
  }
  return bits > 0;
}

GLint MinFilter(EFilterMode f, bool mipmaps) {
  if (f == EFilterMode::Point) return mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
  if (f == EFilterMode::Trilinear && mipmaps) return GL_LINEAR_MIPMAP_LINEAR;
  return mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
}

void ApplySampling(GLuint texture, EFilterMode filter, ETextureWrapMode wrap, bool mipmaps, int& cachedFilter,
                   int& cachedWrap) {
  if (cachedFilter == static_cast<int>(filter) && cachedWrap == static_cast<int>(wrap)) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(filter, mipmaps));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == EFilterMode::Point ? GL_NEAREST : GL_LINEAR);
  GLint w = wrap == ETextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  cachedFilter = static_cast<int>(filter);
  cachedWrap = static_cast<int>(wrap);
}

// The part of `a` inside `b`, where a width of 0 on either means "no limit"; `empty` tells
// when they do not meet (nothing may be drawn).
// Drawn at this many screen pixels per texel or fewer, a picture is uploaded at half size
// (with a little room for rounding: a 256-texel button drawn 128 pixels wide is at 0.5).
constexpr float HALF_SIZE_SCALE = 0.5f + 1.0f / 256.0f;
constexpr int HALF_SIZE_MIN = 64;  // smaller pictures are not worth it

// Each texel of the result is the mean of a 2 x 2 block (odd last rows and columns dropped).
std::vector<uint8_t> HalfSize(const uint8_t* rgba, int width, int height) {
  const int w = width / 2, h = height / 2;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = rgba + stride * (2 * y);
    const uint8_t* b = a + stride;
    uint8_t* o = out.data() + static_cast<size_t>(w) * 4 * y;
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) {
        const int i = 8 * x + k;
        o[4 * x + k] = static_cast<uint8_t>((a[i] + a[i + 4] + b[i] + b[i + 4] + 2) / 4);
      }
  }
  return out;
}

RectInt Limit(const RectInt& a, const RectInt& b, bool* empty) {
  *empty = false;
  if (b.width <= 0) return a;
  if (a.width <= 0) return b;
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  if (x1 <= x0 || y1 <= y0) {
    *empty = true;
    return RectInt();
  }
  return RectInt(x0, y0, x1 - x0, y1 - y0);
}

RectInt Union(const RectInt& a, const RectInt& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return RectInt(x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0);
}

}  // namespace

bool IsSoftwareRenderer(const std::string& description) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    if (description.find(name) != std::string::npos) return true;
  return false;
}

struct GlRenderDevice::Impl {
  std::array<Program, static_cast<size_t>(EShaderProgram::Count)> programs;
  std::array<bool, static_cast<size_t>(EShaderProgram::Count)> failed{};  // left unbuilt: it does not build
  EGlslDialect dialect = EGlslDialect::Glsl330;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::unordered_map<uint64_t, GpuTarget> targets;
  std::vector<GpuPage> pages;
  std::unordered_map<uint64_t, PagedPicture> paged;
  std::vector<CommandPlan> plan;  // scratch of Execute()
  GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
  GLuint white = 0;
  GpuTarget frame;      // what screen passes draw into (multisampled when asked, or the window's own)
  GpuTarget resolved;   // the finished frame, readable; only used with multisampling
  int screenWidth = 0, screenHeight = 0;
  // The part of the screen drawn since the last Present() (width 0: none), and whether the
  // window's back buffer still holds the frame shown before (true of software rasterisers,
  // whose back buffer is plain memory that a swap only copies out).
  RectInt drawn;
  bool wholeFrameDrawn = false;
  bool keepsBackBuffer = false;
  bool backBufferValid = false;
  bool initialized = false;
  bool vaoChanged = false;  // an upload changed the vertex array binding

  const GpuTarget& FinishedFrame() const { return frame.samples > 0 ? resolved : frame; }

  bool BuildProgram(EShaderProgram which, EGlslDialect dialect, std::string* error) {
    std::string vertex = ShaderSource(which, EShaderStage::Vertex, dialect);
    std::string fragment = ShaderSource(which, EShaderStage::Fragment, dialect);
    // Programs written the same way (sprites and UI) share one: each costs the driver memory.
    for (int other = 0; other < static_cast<int>(which); ++other) {
      auto o = static_cast<EShaderProgram>(other);
      if (programs[static_cast<size_t>(other)].id && ShaderSource(o, EShaderStage::Vertex, dialect) == vertex &&
          ShaderSource(o, EShaderStage::Fragment, dialect) == fragment) {
        programs[static_cast<size_t>(which)] = programs[static_cast<size_t>(other)];
        return true;
      }
    }
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
      glDeleteShader(vs);
      return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader still attached is only marked for deletion and keeps its compiled form for
    // the program's lifetime; detached, the driver frees it now.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(p, sizeof log, nullptr, log);
      if (error) *error = std::string("link: ") + log;
      glDeleteProgram(p);
      return false;
    }
    Program& prog = programs[static_cast<size_t>(which)];
    prog.id = p;
    prog.model = glGetUniformLocation(p, "u_model");
    prog.viewProj = glGetUniformLocation(p, "u_viewProj");
    prog.normalMatrix = glGetUniformLocation(p, "u_normalMatrix");
    prog.texST = glGetUniformLocation(p, "u_texST");
    prog.color = glGetUniformLocation(p, "u_color");
    prog.tex = glGetUniformLocation(p, "u_tex");
    prog.toLight = glGetUniformLocation(p, "u_toLight");
    prog.lightColor = glGetUniformLocation(p, "u_lightColor");
    prog.ambient = glGetUniformLocation(p, "u_ambient");
    prog.vertexColor = glGetUniformLocation(p, "u_vertexColor");
    glUseProgram(p);
    if (prog.tex >= 0) glUniform1i(prog.tex, 0);
    glUseProgram(0);
    return true;
  }

  // The lit program is built for its first draw: scenes seldom light anything, and each
  // program costs a software rasteriser memory. False (said once) when it does not build.
  static bool BuiltWhenFirstDrawn(EShaderProgram which) { return which == EShaderProgram::Standard; }
  bool Ready(EShaderProgram which) {
    auto i = static_cast<size_t>(which);
    if (programs[i].id) return true;
    if (failed[i]) return false;
    std::string reason;
    if (BuildProgram(which, dialect, &reason)) return true;
    failed[i] = true;
    Log::Error("Shader program " + std::to_string(i) + " does not build: " + reason);
    return false;
  }

  GpuMesh* MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.gpuId()];
    if (g.vao && g.version == mesh.version()) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glEnableVertexAttribArray(ATTRIBUTE_POSITION);
      glVertexAttribPointer(ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(ATTRIBUTE_NORMAL);
      glVertexAttribPointer(ATTRIBUTE_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(ATTRIBUTE_UV);
      glVertexAttribPointer(ATTRIBUTE_UV, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
      glEnableVertexAttribArray(ATTRIBUTE_COLOR);
      glVertexAttribPointer(ATTRIBUTE_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    } else {
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    std::vector<MeshVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
      MeshVertex& v = verts[i];
      v.position = pos[i];
      v.normal = nrm.empty() ? Vector3(0, 1, 0) : nrm[i];
      v.uv = uv.empty() ? Vector2(0, 0) : uv[i];
      Color32::FromColor(col.empty() ? Color::White() : col[i]).CopyTo(v.color);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    const auto& tris = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(uint32_t)), tris.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    vaoChanged = true;
    g.indexCount = static_cast<GLsizei>(tris.size());
    g.version = mesh.version();
    return &g;
  }

  GpuTarget* TargetFor(const RenderTexture& rt) {
    GpuTarget& t = targets[rt.gpuId()];
    if (t.fbo && t.version == rt.version() && t.width == rt.width() && t.height == rt.height()) return &t;
    if (!CreateTarget(t, rt.width(), rt.height(), 0, rt.depthBits() > 0)) {
      Log::Error("Render texture " + std::to_string(rt.width()) + "x" + std::to_string(rt.height()) +
                 " is not framebuffer-complete");
    }
    t.version = rt.version();
    return &t;
  }

  // texelScale: screen pixels per texel of this draw (negative: unknown). A picture shown at
  // half its size or less is uploaded at half size, averaged over 2 x 2 texels (what bilinear
  // sampling at that scale reads anyway): a quarter of the memory. It is uploaded whole again
  // the first time it is drawn larger.
  GLuint TextureFor(const Texture* texture, float texelScale = -1.0f) {
    if (!texture) return white;
    if (texture->isRenderTexture()) {
      GpuTarget* t = TargetFor(static_cast<const RenderTexture&>(*texture));
      ApplySampling(t->color, texture->filterMode, texture->wrapMode, false, t->filter, t->wrap);
      return t->color;
    }
    const auto& tex = static_cast<const Texture2D&>(*texture);
    if (tex.width() == 0 || tex.height() == 0) return white;
    GpuTexture& g = textures[tex.gpuId()];
    const bool halfWill = DrawnHalved(tex, texelScale);
    if (!g.id || g.version != tex.version() || (g.halved && !halfWill)) {
      const bool first = !g.id;
      if (first) glGenTextures(1, &g.id);
      glBindTexture(GL_TEXTURE_2D, g.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      // Once drawn large, a texture stays whole.
      const bool half = halfWill && (first || g.halved);
      if (half) {
        const std::vector<uint8_t> small = HalfSize(tex.rawData(), tex.width(), tex.height());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width() / 2, tex.height() / 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     small.data());
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex.rawData());
      }
      g.halved = half;
      tex.PixelsUploaded();
      g.mipmaps = tex.mipmaps();
      if (g.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
      g.version = tex.version();
      g.filter = -1;
    }
    ApplySampling(g.id, tex.filterMode, tex.wrapMode, g.mipmaps, g.filter, g.wrap);
    return g.id;
  }

  // Whether this command's picture can be read from a page: a small bilinear picture without
  // mipmaps, clamped, on stream geometry (sprites, interface quads) whose texture coordinates
  // stay inside it, so that what lies beside it on the page is never read.
  static const Texture2D* PageablePicture(const DrawCommand& c, const RenderPass& pass) {
    if (c.mesh || !c.texture || c.texture->isRenderTexture() || !ProgramSamplesTexture(c.program)) return nullptr;
    const auto& tex = static_cast<const Texture2D&>(*c.texture);
    if (tex.width() <= 0 || tex.height() <= 0 || tex.width() > TexturePacker::MAX_SIDE ||
        tex.height() > TexturePacker::MAX_SIDE || tex.mipmaps() || tex.wrapMode != ETextureWrapMode::Clamp ||
        tex.filterMode != EFilterMode::Bilinear)
      return nullptr;
    constexpr float SLACK = 1e-4f;
    const Vector4& st = c.textureScaleOffset;
    const size_t end = std::min<size_t>(size_t{c.firstIndex} + c.indexCount, pass.streamIndices.size());
    for (size_t i = c.firstIndex; i < end; ++i) {
      const uint32_t v = pass.streamIndices[i];
      if (v >= pass.streamVertices.size()) return nullptr;
      const Vector2& uv = pass.streamVertices[v].uv;
      const float u = uv.x * st.x + st.z, w = uv.y * st.y + st.w;
      if (u < -SLACK || u > 1 + SLACK || w < -SLACK || w > 1 + SLACK) return nullptr;
    }
    return &tex;
  }

  // The size a picture is uploaded at, halved or whole.
  static Vector2Int UploadedSize(const Texture2D& tex, bool halved) {
    return halved ? Vector2Int(tex.width() / 2, tex.height() / 2) : Vector2Int(tex.width(), tex.height());
  }

  static bool DrawnHalved(const Texture2D& tex, float texelScale) {
    return texelScale >= 0.0f && texelScale <= HALF_SIZE_SCALE && !tex.mipmaps() && tex.width() >= HALF_SIZE_MIN &&
           tex.height() >= HALF_SIZE_MIN;
  }

  void Unpage(uint64_t id) {
    auto it = paged.find(id);
    if (it == paged.end()) return;
    GpuPage& page = pages[it->second.page];
    paged.erase(it);
    if (--page.live > 0) return;
    glDeleteTextures(1, &page.id);
    page = GpuPage{};
  }

  // Works out the plan of each command, and puts the pictures that are drawn in this pass and
  // on no page yet (or changed, or now drawn larger than their page copy) on new pages.
  void PlanPass(const RenderPass& pass, const Matrix4x4& viewProj) {
    plan.assign(pass.commands.size(), CommandPlan{});
    std::vector<PageNewcomer> newcomers;
    std::unordered_map<uint64_t, size_t> newIndex;
    for (size_t i = 0; i < pass.commands.size(); ++i) {
      const DrawCommand& c = pass.commands[i];
      CommandPlan& p = plan[i];
      p.drawn = CommandTouchesScissor(c, pass, viewProj);
      if (!p.drawn) continue;
      const Texture* sampled = ProgramSamplesTexture(c.program) ? c.texture : nullptr;
      if (sampled && !sampled->isRenderTexture() && !c.mesh) {
        const auto& t2 = static_cast<const Texture2D&>(*sampled);
        p.texelScale = CommandTexelScale(c, pass, viewProj, t2.width(), t2.height());
      }
      const Texture2D* tex = PageablePicture(c, pass);
      if (!tex) continue;
      p.picture = tex;
      const bool halved = DrawnHalved(*tex, p.texelScale);
      if (auto it = paged.find(tex->gpuId()); it != paged.end()) {
        PagedPicture& on = it->second;
        const Vector2Int size = UploadedSize(*tex, on.halved);
        if ((halved || !on.halved) && size.x == on.rect.width && size.y == on.rect.height) {
          // Changed pixels of the same size go where the old ones were (a painted picture
          // redrawn every frame does not make a page a frame).
          if (on.version != tex->version()) Upload(on, *tex);
          continue;
        }
        Unpage(tex->gpuId());
      }
      auto [at, added] = newIndex.emplace(tex->gpuId(), newcomers.size());
      if (added) newcomers.push_back({tex, halved});
      else newcomers[at->second].halved = newcomers[at->second].halved && halved;
    }
    if (!newcomers.empty()) PlacePictures(newcomers);
    for (CommandPlan& p : plan)
      if (p.picture) {
        auto it = paged.find(p.picture->gpuId());
        if (it != paged.end()) p.paged = &it->second;
      }
  }

  void PlacePictures(const std::vector<PageNewcomer>& newcomers) {
    std::vector<Vector2Int> sizes;
    sizes.reserve(newcomers.size());
    for (const PageNewcomer& n : newcomers)
      sizes.push_back(UploadedSize(*n.tex, n.halved));
    std::vector<PagePlace> places;
    const std::vector<TexturePage> made = TexturePacker::Pack(sizes, &places);
    std::vector<size_t> slots;
    for (const TexturePage& page : made) {
      size_t slot = 0;
      while (slot < pages.size() && pages[slot].id) ++slot;
      if (slot == pages.size()) pages.emplace_back();
      GpuPage& g = pages[slot];
      glGenTextures(1, &g.id);
      glBindTexture(GL_TEXTURE_2D, g.id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      int filter = -1, wrap = -1;
      ApplySampling(g.id, EFilterMode::Bilinear, ETextureWrapMode::Clamp, false, filter, wrap);
      g.width = page.width;
      g.height = page.height;
      slots.push_back(slot);
    }
    for (size_t i = 0; i < newcomers.size(); ++i) {
      const Texture2D& tex = *newcomers[i].tex;
      const PagePlace& place = places[i];
      PagedPicture& on = paged[tex.gpuId()];
      on = {slots[place.page], place.rect, 0, newcomers[i].halved};
      ++pages[on.page].live;
      Upload(on, tex);
      // A texture of its own, left from a draw that could not read a page, is no longer needed.
      if (auto own = textures.find(tex.gpuId()); own != textures.end()) {
        glDeleteTextures(1, &own->second.id);
        textures.erase(own);
      }
    }
  }

  // The picture's pixels (halved or not, as `on` says) with their border, into its place.
  void Upload(PagedPicture& on, const Texture2D& tex) {
    std::vector<uint8_t> half;
    const uint8_t* pixels = tex.rawData();
    if (on.halved) {
      half = HalfSize(pixels, tex.width(), tex.height());
      pixels = half.data();
    }
    const int b = TexturePacker::BORDER;
    const std::vector<uint8_t> framed = WithEdgeBorder(pixels, on.rect.width, on.rect.height, b);
    half = {};
    glBindTexture(GL_TEXTURE_2D, pages[on.page].id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, on.rect.x - b, on.rect.y - b, on.rect.width + 2 * b, on.rect.height + 2 * b,
                    GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
    tex.PixelsUploaded();
    on.version = tex.version();
  }

  void ReleaseDead() {
    for (uint64_t id : GpuResource::TakeReleased()) {
      Unpage(id);
      if (auto it = meshes.find(id); it != meshes.end()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes.erase(it);
      }
      if (auto it = textures.find(id); it != textures.end()) {
        glDeleteTextures(1, &it->second.id);
        textures.erase(it);
      }
      if (auto it = targets.find(id); it != targets.end()) {
        DestroyTarget(it->second);
        targets.erase(it);
      }
    }
  }
};

GlRenderDevice::GlRenderDevice() : _impl(std::make_unique<Impl>()) {}

GlRenderDevice::~GlRenderDevice() {
  if (!_impl->initialized) return;
  for (size_t i = 0; i < _impl->programs.size(); ++i) {
    GLuint id = _impl->programs[i].id;
    bool shared = false;
    for (size_t j = 0; j < i; ++j) shared = shared || _impl->programs[j].id == id;
    if (id && !shared) glDeleteProgram(id);
  }
  for (auto& [id, m] : _impl->meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : _impl->textures) glDeleteTextures(1, &t.id);
  for (GpuPage& page : _impl->pages)
    if (page.id) glDeleteTextures(1, &page.id);
  for (auto& [id, t] : _impl->targets) DestroyTarget(t);
  DestroyTarget(_impl->frame);
  DestroyTarget(_impl->resolved);
  glDeleteVertexArrays(1, &_impl->streamVao);
  glDeleteBuffers(1, &_impl->streamVbo);
  glDeleteBuffers(1, &_impl->streamIbo);
  glDeleteTextures(1, &_impl->white);
}

bool GlRenderDevice::Initialize(EGlslDialect dialect, int msaaSamples, std::string* error) {
  _impl->dialect = dialect;
  for (int i = 0; i < static_cast<int>(EShaderProgram::Count); ++i) {
    if (Impl::BuiltWhenFirstDrawn(static_cast<EShaderProgram>(i))) continue;
    std::string reason;
    if (!_impl->BuildProgram(static_cast<EShaderProgram>(i), dialect, &reason)) {
      if (error) *error = "shader program " + std::to_string(i) + ": " + reason;
      return false;
    }
  }
  // The programs are built: the compiler's tables (Mesa's built-in function library, some
  // megabytes) can go until a program built for its first draw needs them again.
  if (dialect == EGlslDialect::Essl300 || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
    glReleaseShaderCompiler();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  _samples = std::clamp(msaaSamples, 0, static_cast<int>(maxSamples));
  if (_samples == 1) _samples = 0;
  // A software rasteriser pays for every sample on the CPU; the art's edges are already
  // smoothed in its textures, so there frames are drawn with one sample per pixel.
  _impl->keepsBackBuffer = IsSoftwareRenderer(DescribeContext());
  if (_samples > 0 && _impl->keepsBackBuffer) {
    Log::Info("Software renderer: multisampling off");
    _samples = 0;
  }

  glGenTextures(1, &_impl->white);
  glBindTexture(GL_TEXTURE_2D, _impl->white);
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  // Sampled as pictures are by default (bilinear, clamped), which reads the same white: a
  // software rasteriser then draws plain colour and pictures with the same compiled variant.
  int filter = -1, wrap = -1;
  ApplySampling(_impl->white, EFilterMode::Bilinear, ETextureWrapMode::Clamp, false, filter, wrap);

  glGenVertexArrays(1, &_impl->streamVao);
  glGenBuffers(1, &_impl->streamVbo);
  glGenBuffers(1, &_impl->streamIbo);
  glBindVertexArray(_impl->streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, _impl->streamVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _impl->streamIbo);
  glEnableVertexAttribArray(ATTRIBUTE_POSITION);
  glVertexAttribPointer(ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                        reinterpret_cast<void*>(offsetof(StreamVertex, position)));
  glEnableVertexAttribArray(ATTRIBUTE_UV);
  glVertexAttribPointer(ATTRIBUTE_UV, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                        reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
  glEnableVertexAttribArray(ATTRIBUTE_COLOR);
  glVertexAttribPointer(ATTRIBUTE_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StreamVertex),
                        reinterpret_cast<void*>(offsetof(StreamVertex, color)));
  glDisableVertexAttribArray(ATTRIBUTE_NORMAL);
  glBindVertexArray(0);
  glVertexAttrib3f(ATTRIBUTE_NORMAL, 0, 0, -1);

  // Front faces are clockwise in the engine's left-handed convention.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  _impl->initialized = true;
  return true;
}

std::string GlRenderDevice::DescribeContext() const {
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_VERSION) + " | " + str(GL_RENDERER);
}

bool GlRenderDevice::drawsIntoWindow() const { return _impl->frame.window; }

int GlRenderDevice::texturePages() const {
  int n = 0;
  for (const GpuPage& page : _impl->pages) n += page.id != 0;
  return n;
}

void GlRenderDevice::BeginFrame(int screenWidth, int screenHeight) {
  Impl& m = *_impl;
  m.ReleaseDead();
  _stats.passes = 0;
  _stats.drawCalls = 0;
  _stats.triangles = 0;
  _stats.textureChanges = 0;
  screenWidth = std::max(screenWidth, 1);
  screenHeight = std::max(screenHeight, 1);
  if (!m.frame.ready() || m.screenWidth != screenWidth || m.screenHeight != screenHeight) {
    m.screenWidth = screenWidth;
    m.screenHeight = screenHeight;
    m.backBufferValid = false;
    // Where the window's back buffer keeps the last frame (a software rasteriser's plain
    // memory), frames are drawn straight into it: a second screen-sized colour and depth
    // buffer would only hold the same pixels.
    if (m.keepsBackBuffer && _samples == 0 && WindowHasDepth(_windowFramebuffer)) {
      DestroyTarget(m.frame);
      m.frame.window = true;
      m.frame.fbo = _windowFramebuffer;
      m.frame.width = screenWidth;
      m.frame.height = screenHeight;
      return;
    }
    if (!CreateTarget(m.frame, screenWidth, screenHeight, _samples, true))
      Log::Error("The frame target " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) +
                 " is not framebuffer-complete");
    if (_samples > 0) CreateTarget(m.resolved, screenWidth, screenHeight, 0, false);
  }
}

void GlRenderDevice::Execute(const RenderPass& pass) {
  Impl& m = *_impl;
  ++_stats.passes;
  GpuTarget* target = pass.target ? m.TargetFor(*pass.target) : &m.frame;
  if (!pass.target) {
    if (pass.scissor.width <= 0) m.wholeFrameDrawn = true;
    else m.drawn = m.drawn.width <= 0 ? pass.scissor : Union(m.drawn, pass.scissor);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  const RectInt& vp = pass.viewport;
  glViewport(vp.x, vp.y, vp.width, vp.height);

  bool outside = false;
  RectInt cleared = Limit(vp, pass.scissor, &outside);
  if (outside) return;
  if (pass.clearColor || pass.clearDepth) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(cleared.x, cleared.y, cleared.width, cleared.height);
    GLbitfield bits = 0;
    if (pass.clearColor) {
      glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) {
      glDepthMask(GL_TRUE);
      bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
  }
  if (pass.commands.empty()) return;

  if (!pass.streamVertices.empty()) {
    glBindVertexArray(m.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.streamVertices.size() * sizeof(StreamVertex)),
                 pass.streamVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.streamIndices.size() * sizeof(uint32_t)),
                 pass.streamIndices.data(), GL_STREAM_DRAW);
  }

  Matrix4x4 viewProj = pass.projection * pass.view;
  Vector3 toLight = pass.light.enabled ? -pass.light.direction : Vector3(0, 1, 0);
  Color lightColor = pass.light.enabled ? pass.light.color : Color::Black();

  m.PlanPass(pass, viewProj);
  int boundProgram = -1;
  int blend = -1, cull = -1, depthTest = -1, depthWrite = -1, scissor = -1;
  GLuint boundVao = 0, boundTexture = ~0u;
  glActiveTexture(GL_TEXTURE0);
  for (size_t ci = 0; ci < pass.commands.size(); ++ci) {
    const DrawCommand& c = pass.commands[ci];
    const CommandPlan& plan = m.plan[ci];
    // In a partial redraw, what lies elsewhere on the screen is not even set up.
    if (!plan.drawn) continue;
    GLsizei count = 0;
    const GpuMesh* gm = nullptr;
    if (c.mesh) {
      if (c.mesh->triangles().empty()) continue;
      gm = m.MeshFor(*c.mesh);
      count = gm->indexCount;
      if (m.vaoChanged) {
        boundVao = ~0u;
        m.vaoChanged = false;
      }
    } else {
      count = static_cast<GLsizei>(c.indexCount);
    }
    if (count == 0) continue;

    int p = static_cast<int>(c.program);
    if (!m.Ready(c.program)) continue;
    const Program& prog = m.programs[static_cast<size_t>(p)];
    if (p != boundProgram) {
      glUseProgram(prog.id);
      glUniformMatrix4fv(prog.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      if (prog.toLight >= 0) glUniform3f(prog.toLight, toLight.x, toLight.y, toLight.z);
      if (prog.lightColor >= 0) glUniform3f(prog.lightColor, lightColor.r, lightColor.g, lightColor.b);
      if (prog.ambient >= 0) glUniform3f(prog.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
      if (prog.vertexColor >= 0) glUniform1f(prog.vertexColor, ProgramUsesVertexColors(c.program) ? 1.0f : 0.0f);
      boundProgram = p;
    }
    int wantBlend = c.blend == EBlendMode::Alpha ? 1 : 0;
    if (wantBlend != blend) {
      if (wantBlend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      blend = wantBlend;
    }
    int wantCull = c.cull == ECullMode::Back ? 1 : 0;
    if (wantCull != cull) {
      wantCull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
      cull = wantCull;
    }
    if (int want = c.depthTest ? 1 : 0; want != depthTest) {
      if (want) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
      depthTest = want;
    }
    if (int want = c.depthWrite ? 1 : 0; want != depthWrite) {
      glDepthMask(want ? GL_TRUE : GL_FALSE);
      depthWrite = want;
    }
    bool clippedAway = false;
    RectInt clip = Limit(c.clip, pass.scissor, &clippedAway);
    if (clippedAway) continue;
    int wantScissor = clip.width > 0 ? 1 : 0;
    if (wantScissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(clip.x, clip.y, clip.width, std::max(clip.height, 0));
    } else if (scissor != 0) {
      glDisable(GL_SCISSOR_TEST);
    }
    scissor = wantScissor;

    glUniformMatrix4fv(prog.model, 1, GL_FALSE, glm::value_ptr(c.model));
    if (prog.normalMatrix >= 0) {
      glm::mat3 nm = glm::inverseTranspose(glm::mat3(c.model));
      glUniformMatrix3fv(prog.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
    }
    if (prog.color >= 0) glUniform4f(prog.color, c.color.r, c.color.g, c.color.b, c.color.a);
    Vector4 st = c.textureScaleOffset;
    GLuint texture = 0;
    if (const PagedPicture* paged = plan.paged) {
      // The picture's coordinates, mapped onto its place on the page.
      const GpuPage& page = m.pages[paged->page];
      const float sx = static_cast<float>(paged->rect.width) / page.width;
      const float sy = static_cast<float>(paged->rect.height) / page.height;
      st = Vector4(st.x * sx, st.y * sy, st.z * sx + static_cast<float>(paged->rect.x) / page.width,
                   st.w * sy + static_cast<float>(paged->rect.y) / page.height);
      texture = page.id;
    } else {
      texture = m.TextureFor(ProgramSamplesTexture(c.program) ? c.texture : nullptr, plan.texelScale);
    }
    if (prog.texST >= 0) glUniform4f(prog.texST, st.x, st.y, st.z, st.w);
    if (texture != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, texture);
      boundTexture = texture;
      ++_stats.textureChanges;
    }

    GLuint vao = gm ? gm->vao : m.streamVao;
    if (vao != boundVao) {
      glBindVertexArray(vao);
      boundVao = vao;
    }
    const void* offset = gm ? nullptr : reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * 4);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
    ++_stats.drawCalls;
    ++_stats.totalDrawCalls;
    _stats.triangles += count / 3;
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderDevice::EndFrame() {
  Impl& m = *_impl;
  if (m.frame.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolved.fbo);
    glBlitFramebuffer(0, 0, m.screenWidth, m.screenHeight, 0, 0, m.screenWidth, m.screenHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ++_stats.frames;
}

void GlRenderDevice::Present() {
  Impl& m = *_impl;
  const GpuTarget& done = m.FinishedFrame();
  if (!done.ready()) return;
  // Where the back buffer still holds the last frame shown, only what was drawn since is copied.
  RectInt r(0, 0, done.width, done.height);
  if (m.keepsBackBuffer && m.backBufferValid && !m.wholeFrameDrawn) r = m.drawn;
  if (r.width > 0 && !done.window) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, done.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _windowFramebuffer);
    glBlitFramebuffer(r.x, r.y, r.xMax(), r.yMax(), r.x, r.y, r.xMax(), r.yMax(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  m.drawn = RectInt();
  m.wholeFrameDrawn = false;
  m.backBufferValid = true;
  if (_swap) _swap();
}

bool GlRenderDevice::ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<uint8_t>* rgba,
                                std::string* error) {
  Impl& m = *_impl;
  const GpuTarget* t = source ? m.TargetFor(*source) : &m.FinishedFrame();
  if (!t->ready()) {
    if (error) *error = "nothing has been rendered yet";
    return false;
  }
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > t->width ||
      rect.yMax() > t->height) {
    if (error)
      *error = "read rectangle " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
               std::to_string(rect.width) + "x" + std::to_string(rect.height) + " is outside the " +
               std::to_string(t->width) + "x" + std::to_string(t->height) + " target";
    return false;
  }
  rgba->resize(static_cast<size_t>(rect.width) * rect.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

}  // namespace engine
