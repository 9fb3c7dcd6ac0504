// The yardstick of bench/frugal.sh: the least a game can do to show frames, a bare SDL window
// with an OpenGL 3.3 core context (GLES 3.0 when refused), cleared and shown at the display's
// pace. It writes the same frame log as the game (BROOKMERE_FRAME_LOG: wall-clock nanoseconds,
// scenes loaded (always 1), drawn (always 1)), so both are timed and measured the same way.
//   bare_gl_window [--size WxH]
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) {
      std::fprintf(stderr, "bare_gl_window: --size wants WxH\n");
      return 2;
    }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  for (bool gles : {false, true}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window && (context = SDL_GL_CreateContext(window))) break;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!context) {
    std::fprintf(stderr, "bare_gl_window: no GL context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  std::FILE* log = nullptr;
  if (const char* path = std::getenv("BROOKMERE_FRAME_LOG"); path && *path) {
    log = std::fopen(path, "w");
    if (log) std::setvbuf(log, nullptr, _IOLBF, 0);
  }
  bool quit = false;
  while (!quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    glClearColor(0.2f, 0.75f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (log) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::fprintf(log, "%lld 1 1\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    }
    SDL_Delay(16);
  }
  if (log) std::fclose(log);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
