#pragma once
// Command-line options of the game binary.
#include <optional>
#include <string>
#include <vector>

namespace brookmere::app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool fullscreen = false;
  int frames = -1;  // run until quit
  std::string scene;
  std::string dataDir;
  std::string screenshot;
  // A timeline of input (the recorder's text form) played from the first frame.
  std::string playInput;
  // Where the session's input is written as it comes, for a later --play-input.
  std::string recordInput;
  int width = 1280;
  int height = 720;
  // The screen's dots per inch, instead of what the display says (0: ask the display).
  int dpi = 0;
};

// Parses argv; on a bad option returns none and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string Usage();

}  // namespace brookmere::app
