// Decoding the project's sample clip into a texture, its sound streamed to the mixer as it
// plays: time per shown frame, and heap allocations per frame once playing (the main thread's
// frame and the mixer pulling the frame's sound).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer.h"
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
  // One clip frame of sound, pulled from the stream as the sound device would.
  engine::AudioMixerEngine& mixer = engine::AudioMixerEngine::Instance();
  const int soundFrames = mixer.outputFrequency() / 25;
  std::vector<float> sound(static_cast<size_t>(soundFrames) * engine::AudioMixerEngine::CHANNELS);
  auto* clip = player->targetAudioSource ? player->targetAudioSource->clip.Get() : nullptr;
  auto stream = clip && clip->pcm() ? clip->pcm()->stream : nullptr;
  // Warm up: the first frames set up the texture and the sound.
  for (int i = 0; i < 5; ++i) {
    player->Advance(1.0 / 25.0);
    mixer.Mix(sound.data(), soundFrames);
  }
  int64_t before = player->framesShown();
  int64_t soundBefore = stream ? stream->playedFrames() : 0;
  // Counted inside the loop, so that the benchmark library's own start and finish are left out.
  uint64_t allocations = 0, allocationsAfter = 0;
  bool first = true;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (first) {
      allocations = allocationsAfter = benchsupport::AllocationCount();
      first = false;
    }
    // One clip frame per iteration; when the decode thread is behind, time creeps on until
    // its next frame is there.
    int64_t shown = player->framesShown();
    player->Advance(1.0 / 25.0);
    mixer.Mix(sound.data(), soundFrames);
    while (player->framesShown() == shown) {
      std::this_thread::yield();
      player->Advance(0.0005);
    }
    allocationsAfter = benchsupport::AllocationCount();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double frames = static_cast<double>(player->framesShown() - before);
  state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * seconds / frames : 0;
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(allocationsAfter - allocations) / frames : 0;
  state.counters["frames"] = frames;
  // Sound the mixer found in the stream per shown frame (a full frame's worth is the rate / 25).
  state.counters["sound_frames_per_frame"] =
      frames > 0 && stream ? static_cast<double>(stream->playedFrames() - soundBefore) / frames : 0;
  player->Stop();
  engine::Engine::Instance().Reset();
}
BENCHMARK(BM_VideoDecodeIntoTexture)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
