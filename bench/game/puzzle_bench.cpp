// The puzzle's hot paths with the shipped colour table, world and pieces:
// - drawing a long path forward and back again, one drawing step per call, after a warm-up
//   cycle: time and heap allocations per step (the walk list, the event list and the path
//   pieces are recycled, so a warm step should allocate nothing);
// - the same through whole frames with arrow keys fed to the engine's input;
// - importing and dressing a 20 × 14 level against decoding its image alone;
// - importing and dressing square islands of 25 to 200 cells a side (linear in the cells:
//   time and heap allocations per cell).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "game/tiles/level_map.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/level_import_settings.h"
#include "game/tiles/templates/content_templates.h"
#include "game/tiles/world_settings.h"

namespace {

namespace bm = vardeno::brookmere;
using engine::Vector2;
using engine::Vector2Int;

// 19 columns of cells and the legend: 20 × 14 pixels.
const std::vector<std::string> LEVEL_20x14 = {
    "~~~~~~~~~~~~~~~~~~~", "~S.......#.....^^.~", "~..a....##..F..^..~", "~.....#.....T.....~",
    "~..~~..........b..~", "~..~~...#.........~", "~......A.....^....~", "~.#...........#...~",
    "~.....~~~..B......~", "~...w..~~.........~", "~..........#..W...~", "~.^^.....c....C...~",
    "~.............#..~~", "~~~~~~~~~~~~~~~~~~~"};
const std::vector<bm::EKey> LEGEND = {bm::EKey::Star, bm::EKey::Circle, bm::EKey::Square, bm::EKey::Oval};

// An open 20 × 14 island for the drawing runs.
std::vector<std::string> OpenIsland() {
  std::vector<std::string> rows(14, std::string(19, '.'));
  for (auto& r : rows) r.front() = r.back() = '~';
  rows.front() = rows.back() = std::string(19, '~');
  rows[12][1] = 'S';
  return rows;
}

std::shared_ptr<engine::Texture2D> Paint(const bm::data::LevelImportSettings& s, const std::vector<std::string>& rows,
                                         const std::vector<bm::EKey>& legend, const std::string& name) {
  std::string error;
  auto tex = bm::PaintLevelImage(rows, legend, s, &error, true);
  tex->name = name;
  return tex;
}

struct Content {
  bm::data::LevelImportSettings* settings = nullptr;
  bm::data::WorldSettings* world = nullptr;
};

Content LoadContent() {
  engine::Engine::Instance().Reset();
  engine::Log::SetEcho(false);
  bm::content::RegisterContentTemplates();
  Content c;
  c.settings = engine::Resources::Load<bm::data::LevelImportSettings>("Levels/ImportsSettings");
  c.world = engine::Resources::Load<bm::data::WorldSettings>("Worlds/World_01_Settings");
  return c;
}

bm::PuzzleManager* StartPuzzle(const Content& c, std::shared_ptr<engine::Texture2D> image) {
  engine::Input::Install();
  engine::Screen::SetResolution(1280, 720);
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  cam->transform().SetPosition({0, 9, 0});
  cam->transform().SetEulerAngles({58, 0, 0});
  engine::GameObject* root = engine::GameObject::Create("Puzzle");
  root->transform().SetPosition({0, -1, 0});
  root->SetActive(false);
  auto* pm = root->AddComponent<bm::PuzzleManager>();
  pm->levelTexture = std::move(image);
  pm->importSettings = c.settings;
  pm->worldSettings = c.world;
  root->SetActive(true);
  engine::Engine::Instance().RunFrames(1);
  return pm;
}

// A serpentine over the open island's rows, from the start at (1, 1).
std::vector<Vector2Int> Serpentine() {
  std::vector<Vector2Int> cells;
  for (int y = 1; y <= 12; ++y)
    for (int i = 0; i < 17; ++i) cells.emplace_back((y % 2 == 1) ? 1 + i : 17 - i, y);
  return cells;
}

void DrawForwardAndBack(bm::PuzzleManager* pm, const std::vector<Vector2Int>& cells, int64_t* steps) {
  for (size_t i = 1; i < cells.size(); ++i) {
    pm->Draw(cells[i], cells[i - 1], Vector2(cells[i]));
    ++*steps;
  }
  for (size_t i = cells.size() - 1; i > 0; --i) {
    pm->Draw(cells[i - 1], cells[i], Vector2(cells[i - 1]));
    ++*steps;
  }
}

void BM_DrawStepLongPathBackAndForth(benchmark::State& state) {
  Content c = LoadContent();
  bm::PuzzleManager* pm = StartPuzzle(c, Paint(*c.settings, OpenIsland(), {}, "Bench_Open"));
  const auto cells = Serpentine();
  int64_t warm = 0;
  // Storage, piece pool and the objects' child lists reach the longest path.
  DrawForwardAndBack(pm, cells, &warm);
  DrawForwardAndBack(pm, cells, &warm);
  if (pm->destinationEvents().Count() != 1) state.SkipWithError("the path did not come back to the start");
  int64_t steps = 0;
  uint64_t before = benchsupport::AllocationCount();
  for (auto _ : state) DrawForwardAndBack(pm, cells, &steps);
  uint64_t allocations = benchsupport::AllocationCount() - before;
  state.SetItemsProcessed(steps);
  state.counters["path_cells"] = static_cast<double>(cells.size());
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  state.counters["allocs_total"] = static_cast<double>(allocations);
  state.counters["pieces_made"] = c.world->pathPiecesMade();
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_DrawStepLongPathBackAndForth)->Unit(benchmark::kMicrosecond);

// Whole frames: an arrow key down, its frame, the key up, the frames until the repeat delay
// has passed; right along the bottom row and back.
void BM_DrawByArrowKeysWholeFrames(benchmark::State& state) {
  Content c = LoadContent();
  bm::PuzzleManager* pm = StartPuzzle(c, Paint(*c.settings, OpenIsland(), {}, "Bench_Open"));
  auto press = [](engine::EKeyCode k) {
    engine::Input::QueueEvent(engine::InputEvent::KeyDown(k));
    engine::Engine::Instance().RunFrame(1.0f / 60.0f);
    engine::Input::QueueEvent(engine::InputEvent::KeyUp(k));
    engine::Engine::Instance().RunFrames(7, 1.0f / 60.0f);
  };
  auto cycle = [&](int64_t* frames) {
    for (int i = 0; i < 16; ++i, *frames += 8) press(engine::EKeyCode::RightArrow);
    for (int i = 0; i < 16; ++i, *frames += 8) press(engine::EKeyCode::LeftArrow);
  };
  int64_t frames = 0;
  cycle(&frames);
  if (pm->destinationEvents().Count() != 1) state.SkipWithError("the path did not come back to the start");
  frames = 0;
  uint64_t before = benchsupport::AllocationCount();
  for (auto _ : state) cycle(&frames);
  uint64_t allocations = benchsupport::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs_total"] = static_cast<double>(allocations);
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_DrawByArrowKeysWholeFrames)->Unit(benchmark::kMillisecond);

// The same scene with nothing pressed, to tell the frame loop's own allocations apart.
void BM_IdlePuzzleFrames(benchmark::State& state) {
  Content c = LoadContent();
  bm::PuzzleManager* pm = StartPuzzle(c, Paint(*c.settings, OpenIsland(), {}, "Bench_Open"));
  if (state.range(0) == 0) pm->SetEnabled(false);
  engine::Engine::Instance().RunFrames(60, 1.0f / 60.0f);
  int64_t frames = 0;
  uint64_t before = benchsupport::AllocationCount();
  for (auto _ : state) {
    engine::Engine::Instance().RunFrame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(benchsupport::AllocationCount() - before) / static_cast<double>(frames);
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_IdlePuzzleFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> Level20x14Png(const Content& c) {
  return Paint(*c.settings, LEVEL_20x14, LEGEND, "Bench_20x14")->EncodeToPNG();
}

void BM_DecodeLevelImage20x14(benchmark::State& state) {
  Content c = LoadContent();
  std::vector<uint8_t> png = Level20x14Png(c);
  for (auto _ : state) {
    auto tex = engine::Texture2D::FromMemory(png);
    benchmark::DoNotOptimize(tex);
  }
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_DecodeLevelImage20x14)->Unit(benchmark::kMicrosecond);

// Imports and dresses a decoded level image as the puzzle does; the number of tiles made.
int ImportAndDress(const Content& c, const engine::Texture2D& image, benchmark::State& state) {
  engine::GameObject* anchor = engine::GameObject::Create("Anchor");
  c.world->Init();
  bm::MapData map(image.width(), image.height(), &anchor->transform());
  if (!map.LoadLevel(image, *c.settings)) state.SkipWithError("import failed");
  map.ComputeMaskAll();
  map.InitDraw();
  map.ApplyFx(*c.world);
  map.RimWater(*c.world);
  int tiles = 0;
  for (int x = 0; x < map.width(); ++x)
    for (int y = 0; y < map.height(); ++y) tiles += map.GetTile(x, y) != nullptr;
  return tiles;
}

void DestroyAllUntimed(benchmark::State& state) {
  state.PauseTiming();
  // The roots are picked before any goes: destroying one frees the children listed after it.
  std::vector<engine::GameObject*> roots;
  for (engine::GameObject* g : engine::AllGameObjects(true))
    if (!g->parent()) roots.push_back(g);
  for (engine::GameObject* g : roots) engine::DestroyImmediate(g);
  state.ResumeTiming();
}

void BM_DecodeImportAndDressLevel20x14(benchmark::State& state) {
  Content c = LoadContent();
  std::vector<uint8_t> png = Level20x14Png(c);
  bm::data::WorldSettings::SetCurrent(c.world);
  int tiles = 0;
  for (auto _ : state) {
    auto tex = engine::Texture2D::FromMemory(png);
    tex->name = "Bench_20x14";
    tiles = ImportAndDress(c, *tex, state);
    DestroyAllUntimed(state);
  }
  state.counters["tiles"] = tiles;
  bm::data::WorldSettings::SetCurrent(nullptr);
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_DecodeImportAndDressLevel20x14)->Unit(benchmark::kMicrosecond);

// Import and dressing of square islands of growing size (cells per side, legend column
// included): the time per cell should stay flat. Each island has water round it and a few
// ponds, obstacles and hills inside, placed the same way at every size.
std::vector<std::string> SquareIsland(int side) {
  int columns = side - 1;  // the last column of the image is the legend
  std::vector<std::string> rows(side, std::string(columns, '.'));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < columns; ++x) {
      char& cell = rows[y][x];
      if (x == 0 || y == 0 || x == columns - 1 || y == side - 1) cell = '~';
      else if ((x * 7 + y * 3) % 23 == 0) cell = '#';
      else if ((x * 5 + y * 11) % 29 == 0) cell = '^';
      else if (x % 9 == 4 && y % 9 == 4) cell = '~';
    }
  rows[side - 2][1] = 'S';
  return rows;
}

void BM_ImportAndDressSquareLevel(benchmark::State& state) {
  Content c = LoadContent();
  int side = static_cast<int>(state.range(0));
  std::string name = "Bench_" + std::to_string(side);
  auto image = Paint(*c.settings, SquareIsland(side), {}, name);
  bm::data::WorldSettings::SetCurrent(c.world);
  int tiles = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = benchsupport::AllocationCount();
    tiles = ImportAndDress(c, *image, state);
    allocations += benchsupport::AllocationCount() - before;
    DestroyAllUntimed(state);
  }
  const double cells = static_cast<double>(side * (side - 1));
  // Heap allocations per cell: flat when the work per cell does not grow with the island.
  state.counters["allocs_per_cell"] = static_cast<double>(allocations) / static_cast<double>(state.iterations()) / cells;
  state.counters["cells"] = side * (side - 1);
  state.counters["tiles"] = tiles;
  state.counters["us_per_cell"] =
      benchmark::Counter(side * (side - 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::OneK::kIs1000);
  bm::data::WorldSettings::SetCurrent(nullptr);
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_ImportAndDressSquareLevel)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
