// Mixing cost: 32 looping voices (mono and stereo, several pitches, through two groups) mixed in
// device-sized callbacks of 512 frames at 48 kHz; one second of sound is 93.75 callbacks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/mixer.h"

using namespace engine;

namespace {

// Times the mixer on generated noise, with nothing but Mix calls in the timed loops. Noise makes
// the clips, Fill starts looping voices on a mixer that belongs to one benchmark run, and the
// loops then pull stereo blocks into a buffer allocated beforehand. Since the voices loop, the
// load does not fade however many iterations the library picks.
std::shared_ptr<const AudioPcm> Noise(int channels, int frequency, double seconds) {
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = channels;
  pcm->frequency = frequency;
  size_t n = static_cast<size_t>(seconds * frequency) * static_cast<size_t>(channels);
  pcm->samples.resize(n);
  uint32_t x = 12345;
  for (float& s : pcm->samples) {
    x = x * 1664525u + 1013904223u;
    // The upper 24 bits of x fit a float exactly, so the quotient runs from 0 to just below 1 and
    // the sample from about -0.1 to 0.1.
    s = static_cast<float>(x >> 8) / 16777216.0f * 0.2f - 0.1f;
  }
  return pcm;
}

void Fill(AudioMixerEngine& mixer, int voices) {
  AudioGroupId music = mixer.CreateGroup("Music", AudioMixerEngine::MASTER, 0.8f);
  AudioGroupId effects = mixer.CreateGroup("Effects", AudioMixerEngine::MASTER, 0.9f);
  auto mono = Noise(1, 48000, 2.0);
  auto stereo = Noise(2, 44100, 2.0);
  const float pitches[] = {1.0f, 0.8f, 1.25f, 1.5f, 2.0f};
  for (int i = 0; i < voices; ++i) {
    AudioVoiceSettings s;
    s.loop = true;
    s.pitch = pitches[i % 5];
    s.pan = (i % 3 - 1) * 0.5f;
    s.volume = 0.1f;
    s.group = i % 2 ? music : effects;
    // Stereo voices have i = 0, 4, 8 and so on, all even, so they go through effects; music gets
    // mono voices only.
    mixer.Play(i % 4 == 0 ? stereo : mono, s, "voice");
  }
}

void BM_MixCallback(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  const int frames = 512;
  AudioMixerEngine mixer;
  Fill(mixer, voices);
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = voices;
  // Seconds of sound mixed per second of CPU: how many times faster than real time.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * frames / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixCallback)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_MixOneSecond(benchmark::State& state) {
  const int frames = 512;
  AudioMixerEngine mixer;
  Fill(mixer, 32);
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (auto _ : state) {
    // 48000 is not a multiple of 512: 93 full blocks give 47616 frames and the last call mixes the
    // remaining 384.
    for (int done = 0; done < 48000; done += frames) mixer.Mix(out.data(), std::min(frames, 48000 - done));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
