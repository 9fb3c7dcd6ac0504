/*
 * Turns a constant, a curve or a pair of either into one value for a given time, for numbers and
 * for colours. The EvaluateRandom methods only choose the blend factor and leave the rest to
 * Evaluate. Gradients look up colour and alpha separately through one shared key search, which
 * depends on SetKeys having sorted the keys.
 */
#include "engine/particles/min_max_curve.h"

#include <algorithm>

namespace engine {

float MinMaxCurve::Evaluate(float time, float lerpFactor) const {
  switch (mode) {
    case EParticleSystemCurveMode::Constant: return constantMax;
    case EParticleSystemCurveMode::TwoConstants: return constantMin + (constantMax - constantMin) * lerpFactor;
    case EParticleSystemCurveMode::Curve: return curveMax.Evaluate(time) * curveMultiplier;
    case EParticleSystemCurveMode::TwoCurves: {
      float lo = curveMin.Evaluate(time), hi = curveMax.Evaluate(time);
      return (lo + (hi - lo) * lerpFactor) * curveMultiplier;
    }
  }
  return constantMax;
}

float MinMaxCurve::EvaluateRandom(float time, RandomGenerator& random) const {
  // Single values draw nothing, so they leave the generator's sequence as it was.
  return Evaluate(time, isRandom() ? random.value() : 1.0f);
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  _colorKeys = std::move(colorKeys);
  _alphaKeys = std::move(alphaKeys);
  // A stable sort keeps keys of equal time in the order given, which makes a hard step possible:
  // the first ends the span before it, the last starts the span after it.
  std::stable_sort(_colorKeys.begin(), _colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

namespace {

// Keys must be sorted by time; times outside them take the nearest end key. With keys at 0.2 and
// 0.6, time 0.3 blends with f = 0.25, or takes the 0.6 key's value when Fixed.
template <class Key, class Value, class Get, class Mix>
Value KeyedAt(const std::vector<Key>& keys, float t, EGradientMode mode, Value fallback, Get get, Mix mix) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Fixed keys hold each value up to and including its own time.
    if (mode == EGradientMode::Fixed) return get(b);
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    return mix(get(a), get(b), f);
  }
  return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const {
  Color rgb = KeyedAt(
      _colorKeys, time, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
      [](const Color& a, const Color& b, float f) { return Lerp(a, b, f); });
  float alpha = KeyedAt(
      _alphaKeys, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float f) { return a + (b - a) * f; });
  // The alpha stored in the colour keys is dropped; only the alpha keys count, and their times
  // need not match.
  return {rgb.r, rgb.g, rgb.b, alpha};
}

Color MinMaxGradient::Evaluate(float time, float lerpFactor) const {
  switch (mode) {
    case EParticleSystemGradientMode::Color: return colorMax;
    case EParticleSystemGradientMode::TwoColors: return Lerp(colorMin, colorMax, lerpFactor);
    case EParticleSystemGradientMode::Gradient: return gradientMax.Evaluate(time);
    case EParticleSystemGradientMode::TwoGradients:
      return Lerp(gradientMin.Evaluate(time), gradientMax.Evaluate(time), lerpFactor);
  }
  return colorMax;
}

Color MinMaxGradient::EvaluateRandom(float time, RandomGenerator& random) const {
  bool randomMode =
      mode == EParticleSystemGradientMode::TwoColors || mode == EParticleSystemGradientMode::TwoGradients;
  // One draw serves the whole colour, so its channels move together along the blend.
  return Evaluate(time, randomMode ? random.value() : 1.0f);
}

}  // namespace engine
