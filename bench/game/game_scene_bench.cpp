// Heap allocations per frame in the whole puzzle scene "2 - Game" (the controller, the
// on-screen controls, the gift panel and inventory screen, the sounds), once warm, while idle,
// while drawing with the arrow keys and while the party walks. The target is 0.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "game/progress/puzzle_settings.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/level_map.h"
#include "game/tiles/templates/content_templates.h"
#include "game/tiles/world_settings.h"

namespace {

namespace bm = vardeno::brookmere;
using engine::EKeyCode;

constexpr float DT = 1.0f / 60.0f;
// Warm means every first time is over, the first mole's too: it shows at most 30 s in.
constexpr int WARM_FRAMES = 60 * 35;

// An open island with a closed door in a far corner: a walk along the bottom row is judged
// and lost only at its end.
std::vector<std::string> Island() {
  std::vector<std::string> rows(10, std::string(19, '.'));
  for (auto& r : rows) r.front() = r.back() = '~';
  rows.front() = rows.back() = std::string(19, '~');
  rows[8][1] = 'S';
  rows[1][16] = 'a';
  rows[1][17] = 'A';
  return rows;
}

bm::PuzzleManager* StartScene() {
  engine::Engine::Instance().Reset();
  engine::Log::SetEcho(false);
  engine::Input::Install();
  engine::Screen::SetResolution(1280, 720);
  bm::content::RegisterContentTemplates();
  auto* settings = engine::Resources::Load<bm::data::LevelImportSettings>("Levels/ImportsSettings");
  std::string error;
  auto image = bm::PaintLevelImage(Island(), {bm::EKey::Circle}, *settings, &error, true);
  image->name = "Bench_Game";
  bm::GameSceneSetup() = {};
  bm::GameSceneSetup().singleLevel = image;
  bm::data::PuzzleSettings::isFromSingleLevel = true;
  bm::RegisterGameScene();
  engine::SceneManager::LoadSceneAsync(bm::GAME_SCENE);
  engine::Engine::Instance().RunFrames(120, DT);
  return bm::PuzzleManager::instance;
}

void Press(EKeyCode k, int64_t* frames) {
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(k));
  engine::Engine::Instance().RunFrame(DT);
  engine::Input::QueueEvent(engine::InputEvent::KeyUp(k));
  engine::Engine::Instance().RunFrames(7, DT);
  *frames += 8;
}

void Report(benchmark::State& state, uint64_t allocations, int64_t frames) {
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["allocs_total"] = static_cast<double>(allocations);
  state.counters["frames"] = static_cast<double>(frames);
}

void BM_GameSceneIdle(benchmark::State& state) {
  bm::PuzzleManager* pm = StartScene();
  if (!pm) return state.SkipWithError("no puzzle");
  engine::Engine::Instance().RunFrames(WARM_FRAMES, DT);
  int64_t frames = 0;
  uint64_t before = benchsupport::AllocationCount();
  for (auto _ : state) {
    engine::Engine::Instance().RunFrame(DT);
    ++frames;
  }
  Report(state, benchsupport::AllocationCount() - before, frames);
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_GameSceneIdle)->Unit(benchmark::kMicrosecond);

void BM_GameSceneDrawing(benchmark::State& state) {
  bm::PuzzleManager* pm = StartScene();
  if (!pm) return state.SkipWithError("no puzzle");
  // sounds:0 tells the sound plays' share apart (each managed play makes its handle).
  if (state.range(0) == 0) engine::Destroy(engine::GameObject::Find("Puzzle Sounds"));
  auto cycle = [](int64_t* frames) {
    for (int i = 0; i < 12; ++i) Press(EKeyCode::RightArrow, frames);
    for (int i = 0; i < 12; ++i) Press(EKeyCode::LeftArrow, frames);
  };
  int64_t frames = 0;
  while (frames < WARM_FRAMES) cycle(&frames);
  frames = 0;
  uint64_t before = benchsupport::AllocationCount();
  for (auto _ : state) cycle(&frames);
  Report(state, benchsupport::AllocationCount() - before, frames);
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_GameSceneDrawing)->ArgName("sounds")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Only the frames of the walk itself count; drawing the path and the loss's reset do not.
void BM_GameSceneWalking(benchmark::State& state) {
  bm::PuzzleManager* pm = StartScene();
  if (!pm) return state.SkipWithError("no puzzle");
  int64_t unused = 0;
  for (int i = 0; i < 15; ++i) Press(EKeyCode::RightArrow, &unused);
  auto walk = [&](uint64_t* allocations, int64_t* frames) {
    Press(EKeyCode::Space, &unused);
    for (int i = 0; i < 60 * 30 && pm->gameState() == bm::EGameState::Play; ++i) {
      uint64_t before = benchsupport::AllocationCount();
      engine::Engine::Instance().RunFrame(DT);
      if (pm->gameState() != bm::EGameState::Play) break;  // the judgement's frame
      *allocations += benchsupport::AllocationCount() - before;
      ++*frames;
    }
    for (int i = 0; i < 60 * 10 && pm->gameState() != bm::EGameState::Idle; ++i) engine::Engine::Instance().RunFrame(DT);
  };
  uint64_t allocations = 0;
  int64_t frames = 0;
  walk(&allocations, &frames);  // warm-up
  allocations = 0;
  frames = 0;
  for (auto _ : state) walk(&allocations, &frames);
  if (frames == 0) state.SkipWithError("the party never walked");
  Report(state, allocations, frames);
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_GameSceneWalking)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
