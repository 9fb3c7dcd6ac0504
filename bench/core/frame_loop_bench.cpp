// The frame loop with 1,000 objects, each with an updating component that also runs a
// routine; reports the time per frame and the heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/core.h"

using namespace engine;

namespace {

class Spinner : public Component {
  ENGINE_COMPONENT(Spinner)
  float angle = 0;
  int ticks = 0;
  // Every frame.
  void Update() override {
    angle += 90.0f * Time::deltaTime();
    transform().SetLocalEulerAngles({0, angle, 0});
  }
  // Before the first update: starts a routine that runs for ever.
  void Start() override { StartRoutine(Tick()); }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await WaitFrame{};
      co_await WaitSeconds{0.05f};
      co_await WaitUntil{[this] { return ticks % 2 == 0 || angle > 0; }};
    }
  }
};

// A short-lived routine started each frame by one object, so that the frame pool is exercised.
class Launcher : public Component {
  ENGINE_COMPONENT(Launcher)
  int done = 0;
  // Every frame.
  void Update() override { StartRoutine(Once()); }
  Routine Once() {
    co_await WaitFrame{};
    ++done;
  }
};

void BM_FrameLoop1000Objects(benchmark::State& state) {
  Engine& e = Engine::Instance();
  e.Reset();
  auto* root = GameObject::Create("root");
  for (int i = 0; i < 1000; ++i) {
    auto* g = GameObject::Create("obj", &root->transform());
    g->transform().SetLocalPosition({float(i % 40), 0, float(i / 40)});
    g->AddComponent<Spinner>();
  }
  root->AddComponent<Launcher>();
  e.RunFrames(120);  // warm: every routine started, pools filled
  uint64_t before = benchsupport::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    e.RunFrame(1.0f / 60.0f);
    ++frames;
  }
  uint64_t allocations = benchsupport::AllocationCount() - before;
  state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(frames));
  state.counters["frames"] = double(frames);
  e.Reset();
}
BENCHMARK(BM_FrameLoop1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
