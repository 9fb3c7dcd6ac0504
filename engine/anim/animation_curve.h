#pragma once
// A keyed curve of one float: cubic Hermite segments between keys with in/out tangents,
// clamped before the first and after the last key. An infinite tangent on either side of
// a segment holds the left key's value (a step). Header-only so that particles can use it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  static constexpr float STEP_TANGENT = std::numeric_limits<float>::infinity();

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keyframes) : _keys(std::move(keyframes)) { SortKeys(); }

  // Two keys with flat tangents holding one value.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
  }
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    AnimationCurve c({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
    c.MakeLinear();
    return c;
  }
  // Flat tangents at both ends: slow in, slow out.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
  }

  const std::vector<Keyframe>& keys() const { return _keys; }
  int length() const { return static_cast<int>(_keys.size()); }
  const Keyframe& operator[](int index) const { return _keys[static_cast<size_t>(index)]; }

  // Inserts a key in time order; returns its index.
  int AddKey(const Keyframe& key) {
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(_keys.insert(at, key) - _keys.begin());
  }
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void SetKeys(std::vector<Keyframe> keyframes) {
    _keys = std::move(keyframes);
    SortKeys();
  }

  // Tangents become the slopes of the neighbouring segments: straight lines between keys.
  void MakeLinear() {
    for (size_t i = 0; i + 1 < _keys.size(); ++i) {
      float dt = _keys[i + 1].time - _keys[i].time;
      float slope = dt > 0 ? (_keys[i + 1].value - _keys[i].value) / dt : 0.0f;
      _keys[i].outTangent = slope;
      _keys[i + 1].inTangent = slope;
    }
  }
  // Every segment holds its left key's value.
  void MakeConstant() {
    for (auto& k : _keys) {
      k.inTangent = STEP_TANGENT;
      k.outTangent = STEP_TANGENT;
    }
  }

  float Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // A NaN time compares false with every key: it reads the first key rather than past the last.
    if (!(time > _keys.front().time)) return _keys.front().value;
    if (!(time < _keys.back().time)) return _keys.back().value;
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float t = (time - a.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
  }

  float firstTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
  float lastTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

 private:
  void SortKeys() {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  }
  std::vector<Keyframe> _keys;
};

}  // namespace engine
