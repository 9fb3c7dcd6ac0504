// brookmere-level play LEVEL.png --moves MOVES | --cells "x,y ...": the real controller draws,
// walks and judges the level, fed through the engine's input layer.
#include <cstdio>
#include <sstream>
#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "tools/level/commands.h"
#include "tools/level/level_session.h"

namespace vardeno::brookmere::tools {

namespace {

// 36000 frames, ten minutes of game time at 1/60 s a frame. It keeps a walk that does not end from
// hanging the command.
constexpr int MAX_WALK_FRAMES = 60 * 600;

void Run(int frames) { RunFrames(frames); }

// Each word must be one whole pair: "3,4" passes, while "3," and "3,4x" fail, the latter because
// the word is not used up. An empty list fails too, so RunPlay can use cells[0] and cells.back().
bool ParseCells(const std::string& text, std::vector<engine::Vector2Int>* out) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    int x = 0, y = 0;
    char comma = 0;
    std::istringstream w(word);
    if (!(w >> x >> comma >> y) || comma != ',' || !w.eof()) return false;
    out->emplace_back(x, y);
  }
  return !out->empty();
}

// Gives the screen position a pointer must have to be over the cell. It needs the main camera and
// the map, so it is called only once the scene is built.
engine::Vector2 ScreenPointOf(const PuzzleManager& pm, engine::Vector2Int cell) {
  engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(pm.map()->CoordonateToWorldPosition(cell));
  return {s.x, s.y};
}

}  // namespace

int RunPlay(const std::vector<std::string>& args) {
  CommandLine cl = CommandLine::Parse(args, {"--moves", "--cells", "--world"});
  bool hasMoves = cl.options.count("--moves") > 0, hasCells = cl.options.count("--cells") > 0;
  // Equal flags mean both options or neither, and exactly one is required.
  if (!cl.error.empty() || cl.positional.size() != 1 || hasMoves == hasCells) {
    std::fprintf(stderr, "usage: brookmere-level play LEVEL.png (--moves MOVES | --cells \"x,y x,y ...\") [--world NAME]%s%s\n",
                 cl.error.empty() ? "" : "\n  ", cl.error.c_str());
    return 2;
  }
  std::string moves = cl.Option("--moves");
  // With --cells the string is empty, which ValidMoves accepts.
  if (!ValidMoves(moves)) {
    std::fprintf(stderr, "brookmere-level: moves are U, D, L and R, not \"%s\"\n", moves.c_str());
    return 2;
  }
  std::vector<engine::Vector2Int> cells;
  if (hasCells && !ParseCells(cl.Option("--cells"), &cells)) {
    std::fprintf(stderr, "brookmere-level: cells are written \"x,y x,y ...\"\n");
    return 2;
  }

  engine::Log::SetEcho(false);
  // Collects log messages so that the errors can be printed if the level turns out not to be
  // ready.
  engine::LogCapture log(false);
  auto files = LoadLevelFiles(cl.positional[0], cl.Option("--world", DEFAULT_WORLD), true);
  if (!files) return 2;
  engine::Input::Install();
  engine::Screen::SetResolution(1280, 720);
  PuzzleScene scene = BuildPuzzleScene(*files);
  PuzzleManager* pm = scene.puzzle;
  if (!pm->levelReady()) {
    for (const auto& e : log.Entries())
      if (e.level == engine::ELogLevel::Error) std::fprintf(stderr, "%s\n", e.message.c_str());
    std::fprintf(stderr, "brookmere-level: %s cannot be played\n", cl.positional[0].c_str());
    return 2;
  }
  // Stays "Idle" if no event is judged a win or a loss.
  std::string lastResult = "Idle";
  // The callback keeps references to locals of this function and runs while the frames below are
  // stepped. A later win or loss replaces an earlier one in lastResult.
  pm->onEventJudged = [&](const DestinationEvent& e, EGameStatut s) {
    const tile::ITile* t = pm->map()->GetTile(e.tileID);
    std::printf("event %s %s %s\n", CellText(e.tileID).c_str(), t ? t->KindName() : "empty", GameStatutName(s));
    if (s == EGameStatut::Win) lastResult = "Win";
    if (s == EGameStatut::Lose) lastResult = "Lose at " + CellText(e.tileID);
  };
  Run(1);

  using engine::Input;
  using engine::InputEvent;
  if (hasMoves) {
    PressArrows(moves);
  } else {
    // The pointer is moved onto the first cell before the button goes down there.
    Input::QueueEvent(InputEvent::MouseMove(ScreenPointOf(*pm, cells[0])));
    Input::QueueEvent(InputEvent::MouseDown(0, ScreenPointOf(*pm, cells[0])));
    Run(1);
    // Each further cell gets a frame of its own, so the drag is seen cell by cell rather than as
    // one jump.
    for (size_t i = 1; i < cells.size(); ++i) {
      Input::QueueEvent(InputEvent::MouseMove(ScreenPointOf(*pm, cells[i])));
      Run(1);
    }
    Input::QueueEvent(InputEvent::MouseUp(0, ScreenPointOf(*pm, cells.back())));
    Run(2);
  }
  std::printf("path %d cells, head %s\n", pm->destinationEvents().Count() - 1, CellText(pm->pathHead()).c_str());

  Input::QueueEvent(InputEvent::KeyDown(engine::EKeyCode::Space));
  Run(1);
  Input::QueueEvent(InputEvent::KeyUp(engine::EKeyCode::Space));
  // Steps until the puzzle is neither walking nor in the Play state, or the cap is reached. The
  // exit code is 0 for a loss as well; the outcome is in the printed result.
  for (int i = 0; i < MAX_WALK_FRAMES && (pm->isWalking() || pm->gameState() == EGameState::Play); ++i) Run(1);
  std::printf("result: %s\n", lastResult.c_str());
  return 0;
}

}  // namespace vardeno::brookmere::tools
