// The solver on every shipped level, imported by the game's own code: each must be solved
// (shortest path, gift and friend, capped count of wins) well within a hint's budget of 10 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/rule_level_of_map.h"
#include "game/puzzle/rules/solver.h"
#include "game/tiles/level_import_settings.h"

namespace {

namespace bm = vardeno::brookmere;
namespace fs = std::filesystem;

struct ShippedLevel {
  std::string name;
  bm::rules::RuleLevel level;
};

std::vector<ShippedLevel> ImportShipped() {
  engine::Engine::Instance().Reset();
  engine::Log::SetEcho(false);
  auto* settings = engine::Resources::Load<bm::data::LevelImportSettings>("Levels/ImportsSettings");
  std::vector<ShippedLevel> out;
  if (!settings) return out;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(BM_CONTENT_DIR) / "resources" / "Levels"))
    if (e.path().extension() == ".png") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string error;
    auto image = engine::Texture2D::FromFile(f, &error);
    if (!image) continue;
    image->name = f.stem().string();
    bm::MapData map(image->width(), image->height(), nullptr);
    if (!map.LoadLevel(*image, *settings)) continue;
    out.push_back({f.parent_path().filename().string() + "/" + f.stem().string(), bm::RuleLevelOf(map)});
  }
  return out;
}

void SolveLevel(benchmark::State& state, const bm::rules::RuleLevel* level) {
  for (auto _ : state) {
    bm::rules::Solution s = bm::rules::Solve(*level);
    benchmark::DoNotOptimize(s);
    if (!s.solved) state.SkipWithError("no solution");
  }
}

const int REGISTERED = [] {
  static std::vector<ShippedLevel> levels = ImportShipped();
  for (const ShippedLevel& l : levels)
    benchmark::RegisterBenchmark(("Solve/" + l.name).c_str(), SolveLevel, &l.level)->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace
