// Decoding the project's sample clip into a texture: time per shown frame, and heap
// allocations per frame once playing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "bench/support/alloc_counter.h"
#include "engine/core/core.h"
#include "engine/video/video_player.h"

namespace {

void BM_VideoDecodeIntoTexture(benchmark::State& state) {
  engine::Engine::Instance().Reset();
  auto* player = engine::GameObject::Create("Video")->AddComponent<engine::VideoPlayer>();
  player->url = std::string(BM_ADS_SAMPLE_DIR) + "/videos/promo0.mp4";
  player->isLooping = true;
  player->Play();
  while (!player->isPrepared() && player->error().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!player->error().empty()) {
    state.SkipWithError(player->error().c_str());
    return;
  }
  // Warm up: the first frames set up the texture and the sound.
  for (int i = 0; i < 5; ++i) player->Advance(1.0 / 25.0);
  int64_t before = player->framesShown();
  uint64_t allocations = benchsupport::AllocationCount();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // One clip frame per iteration; when the decode thread is behind, time creeps on until
    // its next frame is there.
    int64_t shown = player->framesShown();
    player->Advance(1.0 / 25.0);
    while (player->framesShown() == shown) {
      std::this_thread::yield();
      player->Advance(0.0005);
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double frames = static_cast<double>(player->framesShown() - before);
  state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * seconds / frames : 0;
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(benchsupport::AllocationCount() - allocations) / frames : 0;
  state.counters["frames"] = frames;
  player->Stop();
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_VideoDecodeIntoTexture)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
