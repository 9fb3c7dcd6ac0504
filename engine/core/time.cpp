/*
 * Holds one set of clocks for the process; Advance moves them and the getters return the same
 * values until its next call.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {
namespace {
struct TimeState {
  float delta = 0, unscaledDelta = 0, scale = 1;
  double time = 0, realtime = 0;
  int64_t frame = 0;
};
TimeState g_time;
}  // namespace

float Time::deltaTime() { return g_time.delta; }
float Time::unscaledDeltaTime() { return g_time.unscaledDelta; }
double Time::time() { return g_time.time; }
double Time::realtimeSinceStartup() { return g_time.realtime; }
float Time::timeScale() { return g_time.scale; }
// Takes effect at the next Advance; negative scales become 0.
void Time::SetTimeScale(float scale) { g_time.scale = std::max(0.0f, scale); }
int64_t Time::frameCount() { return g_time.frame; }

void Time::Advance(float unscaledDelta) {
  unscaledDelta = std::max(0.0f, unscaledDelta);
  g_time.frame++;
  g_time.unscaledDelta = unscaledDelta;
  // At scale 0.5, a step of 0.02 adds 0.01 to time and 0.02 to realtime.
  g_time.delta = unscaledDelta * g_time.scale;
  g_time.time += g_time.delta;
  g_time.realtime += unscaledDelta;
}

void Time::Reset() { g_time = TimeState{}; }

}  // namespace engine
