#pragma once
// Values of a particle module that may be a constant, a curve over normalised time, or a
// random choice between two of either: MinMaxCurve for numbers, MinMaxGradient for colours.
// Evaluate(time) with no blend gives the upper value of a range, as the host does;
// Evaluate(time, lerpFactor) blends between the lower (0) and upper (1) value.
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {

// Codes follow the host engine's.
enum class EParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

class MinMaxCurve {
 public:
  EParticleSystemCurveMode mode = EParticleSystemCurveMode::Constant;
  float constantMin = 0;
  float constantMax = 0;  // the constant of Constant mode
  float curveMultiplier = 1;
  AnimationCurve curveMin;
  AnimationCurve curveMax;  // the curve of Curve mode

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMax(constant) {}  // NOLINT: a number reads as a constant
  MinMaxCurve(float min, float max) : mode(EParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
  MinMaxCurve(float multiplier, AnimationCurve curve)
      : mode(EParticleSystemCurveMode::Curve), curveMultiplier(multiplier), curveMax(std::move(curve)) {}
  MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
      : mode(EParticleSystemCurveMode::TwoCurves), curveMultiplier(multiplier), curveMin(std::move(min)),
        curveMax(std::move(max)) {}

  float constant() const { return constantMax; }
  void SetConstant(float value) {
    mode = EParticleSystemCurveMode::Constant;
    constantMax = value;
  }

  float Evaluate(float time) const { return Evaluate(time, 1.0f); }
  float Evaluate(float time, float lerpFactor) const;
  // A random blend drawn from the generator (no draw for a single constant or curve).
  float EvaluateRandom(float time, RandomGenerator& random) const;
  // Whether the value can differ from one evaluation to the next at the same time.
  bool isRandom() const {
    return mode == EParticleSystemCurveMode::TwoConstants || mode == EParticleSystemCurveMode::TwoCurves;
  }
};

struct GradientColorKey {
  Color color;
  float time = 0;
};
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

enum class EGradientMode { Blend = 0, Fixed = 1 };

// Colour keys and alpha keys over [0, 1], blended or held; no keys reads as opaque white.
class Gradient {
 public:
  EGradientMode mode = EGradientMode::Blend;

  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
  }
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return _colorKeys; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return _alphaKeys; }
  Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> _colorKeys;
  std::vector<GradientAlphaKey> _alphaKeys;
};

enum class EParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 };

class MinMaxGradient {
 public:
  EParticleSystemGradientMode mode = EParticleSystemGradientMode::Color;
  engine::Color colorMin = engine::Color::White();
  engine::Color colorMax = engine::Color::White();  // the colour of Color mode
  engine::Gradient gradientMin;
  engine::Gradient gradientMax;  // the gradient of Gradient mode

  MinMaxGradient() = default;
  MinMaxGradient(const engine::Color& color) : colorMax(color) {}  // NOLINT: a colour reads as a constant
  MinMaxGradient(const engine::Color& min, const engine::Color& max)
      : mode(EParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
  MinMaxGradient(engine::Gradient gradient) : mode(EParticleSystemGradientMode::Gradient), gradientMax(std::move(gradient)) {}
  MinMaxGradient(engine::Gradient min, engine::Gradient max)
      : mode(EParticleSystemGradientMode::TwoGradients), gradientMin(std::move(min)), gradientMax(std::move(max)) {}

  engine::Color color() const { return colorMax; }
  engine::Color Evaluate(float time) const { return Evaluate(time, 1.0f); }
  engine::Color Evaluate(float time, float lerpFactor) const;
  engine::Color EvaluateRandom(float time, RandomGenerator& random) const;
};

}  // namespace engine
