#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/audio/mixer.h"

namespace engine {

namespace {
constexpr int CHUNK_FRAMES = 4096;
}

bool NullAudioOutput::Start(AudioMixerEngine& mixer) {
  _mixer = &mixer;
  _pendingFrames = 0.0;
  _scratch.assign(static_cast<size_t>(CHUNK_FRAMES) * AudioMixerEngine::CHANNELS, 0.0f);
  return true;
}

void NullAudioOutput::Stop() { _mixer = nullptr; }

void NullAudioOutput::Advance(double seconds) {
  if (!_mixer || !(seconds > 0.0)) return;
  _pendingFrames += seconds * _mixer->outputFrequency();
  // The fraction of a frame carries over (a little below zero too), so that frame steps given
  // as floats (1/60 s is not exact) neither drift nor lose a frame.
  auto frames = static_cast<int64_t>(std::floor(_pendingFrames + 1e-3));
  _pendingFrames -= static_cast<double>(frames);
  while (frames > 0) {
    int n = static_cast<int>(std::min<int64_t>(frames, CHUNK_FRAMES));
    _mixer->Mix(_scratch.data(), n);
    frames -= n;
  }
}

}  // namespace engine
