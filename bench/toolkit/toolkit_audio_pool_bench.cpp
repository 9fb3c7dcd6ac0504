// 1,000 short sounds through the pool managers, one started per frame and each lasting a
// quarter of a second (about 15 playing at once): reports how many sound sources were made
// while the pools warmed up and then during the measured run, and heap allocations per sound.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "toolkit/audio/audio_pool_templates.h"
#include "toolkit/audio/global_sound_emmiter.h"
#include "toolkit/audio/source_pool.h"

using namespace vardeno::tools;

namespace {

constexpr int SOUNDS = 1000;

struct Banks {
  DataEnum_ClipBank play;
  DataEnum_SourceBank with;
};

Banks MakeBanks() {
  RegisterAudioPoolTemplates();
  auto* clips = engine::Resources::CreateInstance<ClipBank>();
  clips->audioClips.emplace_back(engine::AudioClip::Create("blip", 1, 8000, std::vector<float>(2000, 0.0f)));
  auto* sources = engine::Resources::CreateInstance<SourceBank>();
  sources->audioSources.emplace_back(engine::Resources::LoadTemplate("AudioPools/PositionedEffect"));
  return {DataEnum_ClipBank(clips, "blip"), DataEnum_SourceBank(sources, "PositionedEffect")};
}

template <class PlayOne>
void Burst(PlayOne play) {
  engine::Engine& e = engine::Engine::Instance();
  for (int i = 0; i < SOUNDS; ++i) {
    play();
    e.RunFrame(1.0f / 60.0f);
  }
  e.RunFrames(30);  // the last ones end
}

// Templates live in the engine's template store: the banks are made after the reset.
template <class PlayOne>
void Run(benchmark::State& state, PlayOne play) {
  engine::Engine& e = engine::Engine::Instance();
  int start = SourcePool::sourcesMade();
  Burst(play);
  int warmUp = SourcePool::sourcesMade() - start;
  int made = 0;
  uint64_t allocations = 0;
  int64_t sounds = 0;
  for (auto _ : state) {
    int before = SourcePool::sourcesMade();
    uint64_t allocBefore = benchsupport::AllocationCount();
    Burst(play);
    allocations += benchsupport::AllocationCount() - allocBefore;
    made += SourcePool::sourcesMade() - before;
    sounds += SOUNDS;
  }
  state.counters["sources_made_warming"] = warmUp;
  state.counters["idle_after"] = double(GlobalSoundEmmiter::Instance()->IdleCount("PositionedEffect"));
  state.counters["sources_made_warm"] = made;
  state.counters["sounds"] = double(sounds);
  state.counters["allocs_per_sound"] = double(allocations) / double(sounds);
  e.Reset();
}

void BM_ThousandShortSoundsUnmanaged(benchmark::State& state) {
  engine::Engine::Instance().Reset();
  Banks b = MakeBanks();
  Run(state, [&] {
    GlobalSoundEmmiter::PlaySound(&b.play, &b.with, engine::Vector3(0, 0, 0), 1, nullptr, false, nullptr, nullptr);
  });
}
BENCHMARK(BM_ThousandShortSoundsUnmanaged)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThousandShortSoundsManaged(benchmark::State& state) {
  engine::Engine::Instance().Reset();
  Banks b = MakeBanks();
  Run(state, [&] { GlobalSoundEmmiter::PlaySound(&b.play, &b.with, engine::Vector3(0, 0, 0), 1, false, nullptr, ""); });
}
BENCHMARK(BM_ThousandShortSoundsManaged)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
