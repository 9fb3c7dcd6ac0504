#include "engine/platform/gl_driver_preload.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <initializer_list>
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

// Compiles and links the small program through the context current on this thread. The entry
// points come from EGL itself rather than from libepoxy, whose resolved pointers are shared by
// every thread and must stay those of the window's context.
bool CompileWarmProgram() {
  auto createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(eglGetProcAddress("glCreateShader"));
  auto shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(eglGetProcAddress("glShaderSource"));
  auto compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(eglGetProcAddress("glCompileShader"));
  auto deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(eglGetProcAddress("glDeleteShader"));
  auto createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(eglGetProcAddress("glCreateProgram"));
  auto attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(eglGetProcAddress("glAttachShader"));
  auto linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(eglGetProcAddress("glLinkProgram"));
  auto getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(eglGetProcAddress("glGetProgramiv"));
  auto deleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(eglGetProcAddress("glDeleteProgram"));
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
  deleteProgram(program);
  return linked == GL_TRUE;
}

}  // namespace

void GlDriverPreload::Start() {
  Finish();
  _compilerReady = false;
  _loaded = false;
  _thread = std::thread([this] {
    Load();
    MarkLoaded();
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
  _compilerReady = CompileWarmProgram();
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void GlDriverPreload::MarkLoaded() {
  std::lock_guard lock(_mutex);
  _loaded = true;
  _loadedChanged.notify_all();
}

void GlDriverPreload::WaitLoaded() {
  if (!_thread.joinable()) return;
  std::unique_lock lock(_mutex);
  _loadedChanged.wait(lock, [this] { return _loaded; });
}

void GlDriverPreload::Release() {
  if (_thread.joinable()) _thread.join();
  if (!_display) return;
  EGLDisplay display = _display;
  EGLContext context = _context;
  _display = nullptr;
  _context = nullptr;
  _thread = std::thread([display, context] {
    if (context) eglDestroyContext(display, context);
    eglTerminate(display);
    eglReleaseThread();
  });
}

void GlDriverPreload::Finish() {
  Release();
  if (_thread.joinable()) _thread.join();
}

}  // namespace engine
