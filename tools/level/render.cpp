// brookmere-level render LEVEL.png OUT.png: the dressed island drawn offscreen, framed by the
// puzzle's own camera placement.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "tools/level/commands.h"
#include "tools/level/level_session.h"

namespace vardeno::brookmere::tools {

// Arguments are checked first, then the level is loaded, and only then is the platform started, so
// the early returns happen with nothing to shut down. The status is 0 once the picture is written
// and 2 for every failure.
int RunRender(const std::vector<std::string>& args) {
  CommandLine cl = CommandLine::Parse(args, {"--world", "--size", "--moves"});
  if (!cl.error.empty() || cl.positional.size() != 2) {
    std::fprintf(stderr, "usage: brookmere-level render LEVEL.png OUT.png [--world NAME] [--size WxH] [--moves MOVES]%s%s\n",
                 cl.error.empty() ? "" : "\n  ", cl.error.c_str());
    return 2;
  }
  int width = 1280, height = 720;
  // Both numbers must convert: "800x600" gives 2, while "800" gives 1 and is refused. Without the
  // option, 1280 by 720 stands.
  if (cl.options.count("--size") && std::sscanf(cl.Option("--size").c_str(), "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "brookmere-level: --size is WIDTHxHEIGHT\n");
    return 2;
  }
  std::string moves = cl.Option("--moves");
  if (!ValidMoves(moves)) {
    std::fprintf(stderr, "brookmere-level: moves are U, D, L and R, not \"%s\"\n", moves.c_str());
    return 2;
  }
  engine::Log::SetEcho(false);
  auto files = LoadLevelFiles(cl.positional[0], cl.Option("--world", DEFAULT_WORLD), true);
  if (!files) return 2;
  // A real GL context without a display.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::PlatformConfig config;
  config.width = width;
  config.height = height;
  config.audio = false;
  config.vsync = false;
  std::string error;
  // SDL reads its video driver variable when it starts, so the setenv above has to come before
  // this call.
  if (!engine::Platform::Init(config, &error)) {
    std::fprintf(stderr, "brookmere-level: cannot render: %s\n", error.c_str());
    return 2;
  }
  engine::Input::Install();
  PuzzleScene scene = BuildPuzzleScene(*files);
  // From here on a failure only sets the status instead of returning, so that the one Shutdown at
  // the end runs on each path.
  int status = 0;
  if (!scene.puzzle->levelReady()) {
    std::fprintf(stderr, "brookmere-level: %s cannot be built\n", cl.positional[0].c_str());
    status = 2;
  } else {
    // The frames run before the arrows are pressed, and the screenshot follows the presses
    // directly.
    RunFrames(3);
    // With moves, the drawn path shows (the picture is taken before any walk).
    PressArrows(moves);
    if (!engine::Platform::SaveScreenshot(cl.positional[1], &error)) {
      std::fprintf(stderr, "brookmere-level: cannot write %s: %s\n", cl.positional[1].c_str(), error.c_str());
      status = 2;
    } else {
      std::printf("wrote %s (%dx%d, %s)\n", cl.positional[1].c_str(), width, height,
                  engine::Platform::rendererDescription().c_str());
    }
  }
  engine::Platform::Shutdown();
  return status;
}

}  // namespace vardeno::brookmere::tools
