#include "engine/platform/gl_driver_preload.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <malloc.h>

#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace engine {
namespace {

// Small, but written like the engine's own programs (a texture read, vertex colours), so that
// the compiler sets up what they need.
constexpr const char* WARM_VERTEX =
    "#version 330 core\n"
    "layout(location = 0) in vec3 a_position;\n"
    "layout(location = 2) in vec2 a_uv;\n"
    "layout(location = 3) in vec4 a_color;\n"
    "uniform mat4 u_viewProj;\n"
    "out vec2 v_uv;\n"
    "out vec4 v_color;\n"
    "void main() {\n"
    "  v_uv = a_uv;\n"
    "  v_color = a_color;\n"
    "  gl_Position = u_viewProj * vec4(a_position, 1.0);\n"
    "}\n";
constexpr const char* WARM_FRAGMENT =
    "#version 330 core\n"
    "in vec2 v_uv;\n"
    "in vec4 v_color;\n"
    "uniform sampler2D u_tex;\n"
    "out vec4 o_color;\n"
    "void main() { o_color = texture(u_tex, v_uv) * v_color; }\n";

template <class F>
F Entry(const char* name) {
  return reinterpret_cast<F>(eglGetProcAddress(name));
}

// Compiles and links the small program through the context current on this thread, then draws
// one blended triangle with it into a small target and waits for it, so that a driver which
// generates its drawing code (a software rasteriser) has set its code generator up too. The
// entry points come from EGL itself rather than from libepoxy, whose resolved pointers are
// shared by every thread and must stay those of the window's context. False when the program
// does not build.
bool WarmCompilerAndDraw() {
  auto createShader = Entry<PFNGLCREATESHADERPROC>("glCreateShader");
  auto shaderSource = Entry<PFNGLSHADERSOURCEPROC>("glShaderSource");
  auto compileShader = Entry<PFNGLCOMPILESHADERPROC>("glCompileShader");
  auto deleteShader = Entry<PFNGLDELETESHADERPROC>("glDeleteShader");
  auto createProgram = Entry<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
  auto attachShader = Entry<PFNGLATTACHSHADERPROC>("glAttachShader");
  auto linkProgram = Entry<PFNGLLINKPROGRAMPROC>("glLinkProgram");
  auto getProgramiv = Entry<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
  auto deleteProgram = Entry<PFNGLDELETEPROGRAMPROC>("glDeleteProgram");
  if (!createShader || !shaderSource || !compileShader || !deleteShader || !createProgram || !attachShader ||
      !linkProgram || !getProgramiv || !deleteProgram)
    return false;
  GLuint program = createProgram();
  for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, WARM_VERTEX}, std::pair{GL_FRAGMENT_SHADER, WARM_FRAGMENT}}) {
    GLuint shader = createShader(type);
    shaderSource(shader, 1, &source, nullptr);
    compileShader(shader);
    attachShader(program, shader);
    deleteShader(shader);
  }
  linkProgram(program);
  GLint linked = GL_FALSE;
  getProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    deleteProgram(program);
    return false;
  }

  auto genFramebuffers = Entry<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
  auto bindFramebuffer = Entry<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
  auto deleteFramebuffers = Entry<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
  auto genRenderbuffers = Entry<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
  auto bindRenderbuffer = Entry<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
  auto renderbufferStorage = Entry<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
  auto framebufferRenderbuffer = Entry<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
  auto deleteRenderbuffers = Entry<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
  auto genVertexArrays = Entry<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays");
  auto bindVertexArray = Entry<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
  auto deleteVertexArrays = Entry<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays");
  auto genBuffers = Entry<PFNGLGENBUFFERSPROC>("glGenBuffers");
  auto bindBuffer = Entry<PFNGLBINDBUFFERPROC>("glBindBuffer");
  auto bufferData = Entry<PFNGLBUFFERDATAPROC>("glBufferData");
  auto deleteBuffers = Entry<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
  auto enableVertexAttribArray = Entry<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray");
  auto vertexAttribPointer = Entry<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer");
  auto useProgram = Entry<PFNGLUSEPROGRAMPROC>("glUseProgram");
  auto viewport = Entry<PFNGLVIEWPORTPROC>("glViewport");
  auto enable = Entry<PFNGLENABLEPROC>("glEnable");
  auto blendFunc = Entry<PFNGLBLENDFUNCPROC>("glBlendFunc");
  auto drawArrays = Entry<PFNGLDRAWARRAYSPROC>("glDrawArrays");
  auto finish = Entry<PFNGLFINISHPROC>("glFinish");
  if (genFramebuffers && bindFramebuffer && deleteFramebuffers && genRenderbuffers && bindRenderbuffer &&
      renderbufferStorage && framebufferRenderbuffer && deleteRenderbuffers && genVertexArrays && bindVertexArray &&
      deleteVertexArrays && genBuffers && bindBuffer && bufferData && deleteBuffers && enableVertexAttribArray &&
      vertexAttribPointer && useProgram && viewport && enable && blendFunc && drawArrays && finish) {
    constexpr int SIZE = 16;
    GLuint fbo = 0, color = 0, vao = 0, vbo = 0;
    genFramebuffers(1, &fbo);
    bindFramebuffer(GL_FRAMEBUFFER, fbo);
    genRenderbuffers(1, &color);
    bindRenderbuffer(GL_RENDERBUFFER, color);
    renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, SIZE, SIZE);
    framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    // Position (3), uv (2), colour (4) per corner; the program's view-projection is left zero,
    // which puts every corner at the origin: the code is generated all the same.
    const float corners[] = {-1, -1, 0, 0, 0, 1, 1, 1, 1, 1, -1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1};
    genVertexArrays(1, &vao);
    bindVertexArray(vao);
    genBuffers(1, &vbo);
    bindBuffer(GL_ARRAY_BUFFER, vbo);
    bufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    const GLsizei stride = 9 * sizeof(float);
    for (auto [location, count, offset] : {std::tuple{0, 3, 0}, std::tuple{2, 2, 3}, std::tuple{3, 4, 5}}) {
      enableVertexAttribArray(static_cast<GLuint>(location));
      vertexAttribPointer(static_cast<GLuint>(location), count, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
    }
    useProgram(program);
    viewport(0, 0, SIZE, SIZE);
    enable(GL_BLEND);
    blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawArrays(GL_TRIANGLES, 0, 3);
    finish();
    useProgram(0);
    bindVertexArray(0);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    deleteBuffers(1, &vbo);
    deleteVertexArrays(1, &vao);
    deleteRenderbuffers(1, &color);
    deleteFramebuffers(1, &fbo);
  }
  deleteProgram(program);
  return true;
}

}  // namespace

void GlDriverPreload::Start(std::function<void()> thenRun) {
  Finish();
  _compilerReady = false;
  _loaded = false;
  _releaseAsked = false;
  _thread = std::thread([this, thenRun = std::move(thenRun)] {
    Load();
    MarkLoaded();
    if (thenRun) thenRun();
    if (!_display) return;
    // The context holds the compiler until the window has its own context.
    {
      std::unique_lock lock(_mutex);
      _changed.wait(lock, [this] { return _releaseAsked; });
    }
    if (_context) eglDestroyContext(_display, _context);
    eglTerminate(_display);
    eglReleaseThread();
    // What the context held was taken from this thread's own allocation arena, which the
    // rest of the program does not reuse: it goes back to the system rather than stay idle.
    malloc_trim(0);
    _context = nullptr;
    _display = nullptr;
  });
}

void GlDriverPreload::Load() {
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) return;
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return;
  _display = display;
  // The window may open now; the compiler is set up meanwhile.
  MarkLoaded();
  if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context") ||
      !epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API))
    return;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,       3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return;
  _context = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return;
  _compilerReady = WarmCompilerAndDraw();
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void GlDriverPreload::MarkLoaded() {
  std::lock_guard lock(_mutex);
  _loaded = true;
  _changed.notify_all();
}

void GlDriverPreload::WaitLoaded() {
  if (!_thread.joinable()) return;
  std::unique_lock lock(_mutex);
  _changed.wait(lock, [this] { return _loaded; });
}

void GlDriverPreload::Release() {
  std::lock_guard lock(_mutex);
  _releaseAsked = true;
  _changed.notify_all();
}

void GlDriverPreload::Finish() {
  Release();
  if (_thread.joinable()) _thread.join();
}

}  // namespace engine
