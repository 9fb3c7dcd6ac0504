// The solver on every shipped level, imported by the game's own code: the shortest winning
// path (what a hint asks for) and the whole summary (gift, friend, capped count of wins) must
// come well within 10 ms; hints are measured from the start and on long wrong paths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/rule_level_of_map.h"
#include "game/puzzle/rules/hint.h"
#include "game/puzzle/rules/path_rules.h"
#include "game/puzzle/rules/solver.h"
#include "game/tiles/level_import_settings.h"

namespace {

namespace bm = vardeno::brookmere;
namespace fs = std::filesystem;

std::vector<bm::NamedRuleLevel> ImportShipped() {
  engine::Engine::Instance().Reset();
  engine::Log::SetEcho(false);
  auto* settings = engine::Resources::Load<bm::data::LevelImportSettings>("Levels/ImportsSettings");
  if (!settings) return {};
  return bm::ImportRuleLevels(fs::path(BM_CONTENT_DIR) / "resources" / "Levels", *settings);
}

void SolveLevel(benchmark::State& state, const bm::rules::RuleLevel* level, bool shortestOnly) {
  bm::rules::SolveOptions options;
  options.shortestOnly = shortestOnly;
  for (auto _ : state) {
    bm::rules::Solution s = bm::rules::Solve(*level, options);
    benchmark::DoNotOptimize(s);
    if (!s.solved) state.SkipWithError("no solution");
  }
}

// Times the hint for one drawn path.
void TimeHint(benchmark::State& state, const bm::rules::RuleLevel& level, const std::vector<bm::rules::CellPos>& path) {
  state.counters["drawn"] = static_cast<double>(path.size());
  state.counters["takeBack"] = bm::rules::HintFor(level, path).takeBack;
  for (auto _ : state) {
    bm::rules::Hint h = bm::rules::HintFor(level, path);
    benchmark::DoNotOptimize(h);
    if (h.kind == bm::rules::EHint::None) state.SkipWithError("no hint");
  }
}

// A hint on the largest shipped level (most dry cells), from the start and from a path drawn
// greedily (east first, then north, south, west, for up to 12 cells), which there can no
// longer win: that hint halves over the path's beginnings to say how far to take it back.
void HintOnLargest(benchmark::State& state, const bm::rules::RuleLevel* level, bool wrongWay) {
  bm::rules::Path p(*level);
  for (int i = 0; wrongWay && i < 12; ++i)
    for (bm::rules::CellPos step : {bm::rules::CellPos{1, 0}, {0, 1}, {0, -1}, {-1, 0}}) {
      const bm::rules::CellPos target{p.head().x + step.x, p.head().y + step.y};
      if (p.cells().size() >= 2 && p.cells()[p.cells().size() - 2] == target) continue;
      if (p.Step(target) == bm::rules::EDrawStep::Forward) break;
    }
  TimeHint(state, *level, p.cells());
}

// The longest of some seeded random walks (up to 40 cells, as a child scribbles) that can no
// longer win: its hint must search the most before saying how far to take it back.
std::vector<bm::rules::CellPos> LongWrongPath(const bm::rules::RuleLevel& level) {
  std::mt19937 random(14);
  std::vector<bm::rules::CellPos> longest;
  for (int n = 0; n < 40; ++n) {
    bm::rules::Path p(level);
    for (int tries = 0; tries < 400 && p.cells().size() < 41; ++tries) {
      static constexpr bm::rules::CellPos STEPS[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
      const bm::rules::CellPos s = STEPS[std::uniform_int_distribution<int>(0, 3)(random)];
      const bm::rules::CellPos target{p.head().x + s.x, p.head().y + s.y};
      if (p.cells().size() >= 2 && p.cells()[p.cells().size() - 2] == target) continue;
      p.Step(target);
    }
    if (p.cells().size() > longest.size() && bm::rules::HintFor(level, p.cells()).kind == bm::rules::EHint::TakeBack)
      longest = p.cells();
  }
  return longest;
}

void HintOnLongWrongPath(benchmark::State& state, const bm::rules::RuleLevel* level) {
  TimeHint(state, *level, LongWrongPath(*level));
}

const int REGISTERED = [] {
  static std::vector<bm::NamedRuleLevel> levels = ImportShipped();
  for (const bm::NamedRuleLevel& l : levels) {
    benchmark::RegisterBenchmark(("Shortest/" + l.name).c_str(), SolveLevel, &l.level, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Solve/" + l.name).c_str(), SolveLevel, &l.level, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Hint/LongWrongPath/" + l.name).c_str(), HintOnLongWrongPath, &l.level)
        ->Unit(benchmark::kMillisecond);
  }
  const bm::NamedRuleLevel* largest = nullptr;
  auto dry = [](const bm::rules::RuleLevel& r) {
    return std::count_if(r.cells.begin(), r.cells.end(), [](const bm::rules::Cell& c) { return bm::rules::IsPassable(c.kind); });
  };
  for (const bm::NamedRuleLevel& l : levels)
    if (!largest || dry(l.level) > dry(largest->level)) largest = &l;
  if (largest) {
    benchmark::RegisterBenchmark(("Hint/FromStart/" + largest->name).c_str(), HintOnLargest, &largest->level, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Hint/WrongWay/" + largest->name).c_str(), HintOnLargest, &largest->level, true)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace
