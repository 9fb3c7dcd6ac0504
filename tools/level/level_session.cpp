/*
 * Holds the steps the level commands have in common, from splitting the arguments to driving the
 * puzzle. LoadLevelFiles gathers the image, colour table and world into one LevelFiles, which
 * BuildPuzzleScene passes on to the game. PressArrows then plays moves by queueing key events and
 * stepping the engine through RunFrames, so time advances only as frames are asked for.
 */
#include "tools/level/level_session.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/puzzle/move_keys.h"
#include "game/tiles/templates/content_templates.h"

namespace vardeno::brookmere::tools {

namespace fs = std::filesystem;

CommandLine CommandLine::Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) == 0) {
      bool known = false;
      for (const auto& v : valued) known = known || v == a;
      if (!known) {
        c.error = "unknown option " + a;
        return c;
      }
      if (i + 1 >= args.size()) {
        c.error = a + " needs a value";
        return c;
      }
      c.options[a] = args[++i];
    } else {
      c.positional.push_back(a);
    }
  }
  return c;
}

std::string CommandLine::Option(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

// Each frame is a fixed 1/60 s, so 60 frames make one second of game time however fast the machine
// runs.
void RunFrames(int frames) { engine::Engine::Instance().RunFrames(frames, 1.0f / 60.0f); }

bool ValidMoves(const std::string& moves) {
  for (char c : moves)
    if (c != 'U' && c != 'D' && c != 'L' && c != 'R') return false;
  return true;
}

bool PressArrows(const std::string& moves) {
  // All letters are checked before the first press, so a bad string leaves the puzzle untouched.
  if (!ValidMoves(moves)) return false;
  // Past the 0.1 s within which the puzzle refuses the same key twice.
  constexpr int FRAMES_BETWEEN_PRESSES = 8;
  // A move takes 8 frames, one with the key down and seven after its release: 8/60 s is about
  // 0.133 s, while 6 frames would only just reach 0.1 s.
  for (char c : moves) {
    const engine::EKeyCode k = vardeno::brookmere::ArrowForMove(c);
    engine::Input::QueueEvent(engine::InputEvent::KeyDown(k));
    RunFrames(1);
    engine::Input::QueueEvent(engine::InputEvent::KeyUp(k));
    RunFrames(FRAMES_BETWEEN_PRESSES - 1);
  }
  return true;
}

std::string CellText(engine::Vector2Int c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

std::optional<LevelFiles> LoadLevelFiles(const std::string& imagePath, const std::string& worldName, bool needWorld) {
  LevelFiles f;
  if (!fs::exists(imagePath)) {
    std::fprintf(stderr, "brookmere-level: no such file: %s\n", imagePath.c_str());
    return std::nullopt;
  }
  std::string error;
  f.image = engine::Texture2D::FromFile(imagePath, &error);
  if (!f.image) {
    std::fprintf(stderr, "brookmere-level: %s is not a readable image: %s\n", imagePath.c_str(), error.c_str());
    return std::nullopt;
  }
  f.image->name = fs::path(imagePath).stem().string();
  f.image->filterMode = engine::EFilterMode::Point;
  f.settings = engine::Resources::Load<data::LevelImportSettings>(data::LevelImportSettings::RESOURCE_PATH);
  if (!f.settings) {
    std::fprintf(stderr, "brookmere-level: the colour table %s cannot be loaded\n", data::LevelImportSettings::RESOURCE_PATH);
    return std::nullopt;
  }
  content::RegisterContentTemplates();
  f.world = engine::Resources::Load<data::WorldSettings>("Worlds/" + worldName);
  // A world that is not needed may be missing: the result then carries a null world and still
  // counts as loaded.
  if (!f.world && needWorld) {
    std::fprintf(stderr, "brookmere-level: no world settings named %s\n", worldName.c_str());
    return std::nullopt;
  }
  return f;
}

PuzzleScene BuildPuzzleScene(const LevelFiles& files) {
  // The qualified name reaches the game's function; the bare name would find this one.
  return brookmere::BuildPuzzleScene(files.image, files.settings, files.world);
}

}  // namespace vardeno::brookmere::tools
