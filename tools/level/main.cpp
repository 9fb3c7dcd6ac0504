// brookmere-level: make, inspect, play and picture level images with the game's own code.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/level/commands.h"
#include "tools/level/paint.h"

namespace {

// Prints to standard error in each case, even when help was asked for and the exit code is 0.
void Usage() {
  std::fprintf(stderr,
               "usage: brookmere-level COMMAND ...\n"
               "  paint MAP.txt OUT.png                 level image from a text map\n"
               "  show LEVEL.png [--world NAME]         the imported grid\n"
               "  play LEVEL.png --moves MOVES [--world NAME]\n"
               "  play LEVEL.png --cells \"x,y x,y ...\" [--world NAME]\n"
               "                                        draw, walk and judge the level\n"
               "  render LEVEL.png OUT.png [--world NAME] [--size WxH] [--moves MOVES]\n"
               "                                        picture of the dressed island (and a drawn path)\n"
               "  solve LEVEL.png [--cap N]             shortest winning moves, gift and friend, count of wins\n"
               "  check DIR [--solutions FILE_OR_DIR]   solve and play every level image under DIR\n");
}

}  // namespace

// Picks the command by its first word and returns that command's result as the process exit code.
// A missing or unknown command prints the usage and gives 2, the same code the commands use for
// bad arguments.
int main(int argc, char** argv) {
  using namespace vardeno::brookmere::tools;
  if (argc < 2) {
    Usage();
    return 2;
  }
  std::string command = argv[1];
  // The argc check above guarantees that argv + 2 is not past the end. For "show a.png" args holds
  // just a.png, and for a lone command it is empty, which each command has to handle itself.
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "paint") return RunPaint(args);
  if (command == "show") return RunShow(args);
  if (command == "play") return RunPlay(args);
  if (command == "render") return RunRender(args);
  if (command == "solve") return RunSolve(args);
  if (command == "check") return RunCheck(args);
  if (command == "-h" || command == "--help" || command == "help") {
    Usage();
    return 0;
  }
  std::fprintf(stderr, "brookmere-level: unknown command '%s'\n", command.c_str());
  Usage();
  return 2;
}
