#pragma once
// Command-line options of the game binary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brookmere::app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool fullscreen = false;
  bool nosound = false;
  // --monkey SEED: a random player over every scene (headless).
  bool monkey = false;
  uint32_t monkeySeed = 0;
  int frames = -1;  // run until quit
  std::string scene;
  std::string dataDir;
  std::string screenshot;
  std::string lang;  // a language code ("ar", "ja", "pt_BR"), empty for the system's
  std::string adsServer;  // the house-ads server for this run; empty: the content's setting
  int width = 1280;
  int height = 720;
  // --play WORLD LEVEL (ids from 0); -1 when not given.
  int playWorld = -1;
  int playLevel = -1;
  // --level FILE.png [--world NAME]: single-level play.
  std::string levelFile;
  std::string levelWorld;
  // --input SCRIPT, --record FILE: the engine's text input format.
  std::string inputScript;
  std::string recordFile;
  // The screen's dots per inch, instead of what the display says (0: ask the display).
  int dpi = 0;
};

// Parses argv; on a bad option returns none and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string Usage();

}  // namespace brookmere::app
