/*
 * Computes eased and Bezier-shaped values from a parameter, and drives the same shapes over time
 * as routines. Each routine form wraps its shape in a lambda and hands it to one of three
 * steppers, which advance the parameter by frame time over the shortened duration. They differ at
 * the ends: BezierSteps reports the start value and stops before the end value, while the two
 * easing steppers move first, so they skip the exact start but do report the end. EaseInSteps runs
 * its parameter from 1 down to 0.
 */
#include "toolkit/motion/tween.h"

#include "engine/core/time.h"
#include "toolkit/framework/reduced_motion.h"

namespace vardeno::tools {

namespace {
float C(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); }
// S-shaped easing through 0, 0.5 and 1, with S(0.25) = 0.0625 / 0.625 = 0.1. The divisor is at
// least 0.5, so it cannot reach zero.
float S(float c) {
  float u = 1 - c;
  return c * c / (c * c + u * u);
}

// Reports f(clamp(i)) first, then f(i) each frame while i < 1; the value at 1 is left to eventEnd.
template <class F>
engine::Routine BezierSteps(float duration, F f, Tween::OnGoing onGoing, Tween::OnEnd onEnd) {
  // With a resulting duration of 1 and frames of 0.25 s, this reports f at 0, 0.25, 0.5 and 0.75,
  // then calls onEnd.
  duration = ReducedMotion::Shorten(duration);
  float i = 0;
  onGoing(f(C(i)));
  for (;;) {
    i += engine::Time::deltaTime() / duration;
    co_await engine::WaitFrame{};
    // Written as a negation so that NaN, which 0 / 0 gives for a zero duration in a zero-length
    // frame, also ends the loop.
    if (!(i < 1)) break;
    onGoing(f(i));
  }
  if (onEnd) onEnd();
}

template <class F>
engine::Routine EaseOutSteps(float duration, F f, Tween::OnGoing onGoing, Tween::OnEnd onEnd) {
  // With a resulting duration of 1 and frames of 0.4 s, the parameter goes 0.4, 0.8, 1.2, and C
  // turns the last into 1. The loop goes on at exactly 1, so f(1) can be reported twice.
  duration = ReducedMotion::Shorten(duration);
  float i = 0;
  do {
    i += engine::Time::deltaTime() / duration;
    onGoing(f(C(i)));
    co_await engine::WaitFrame{};
  } while (i <= 1);
  if (onEnd) onEnd();
}

template <class F>
engine::Routine EaseInSteps(float duration, F f, Tween::OnGoing onGoing, Tween::OnEnd onEnd) {
  duration = ReducedMotion::Shorten(duration);
  // Counts down, so frames of 0.4 s over a duration of 1 give 0.6, 0.2 and then -0.2, which C
  // turns into 0.
  float i = 1;
  do {
    i -= engine::Time::deltaTime() / duration;
    onGoing(f(C(i)));
    co_await engine::WaitFrame{};
  } while (i > 0);
  if (onEnd) onEnd();
}
}  // namespace

float Tween::EasyOut(float min, float max, float t) { return min + (max - min) * S(C(t)); }
float Tween::EasyOut(float t) { return S(C(t)); }
float Tween::Bezier_Linear(float from, float to, float t) {
  float c = C(t);
  return (1 - c) * from + c * to;
}
float Tween::Bezier_Linear(float t) { return C(t); }
// The control value pulls the curve without being reached in general: from 0 to 0 with control 2
// peaks at 1.
float Tween::Bezier_Cubic(float from, float to, float ctrl, float t) {
  float c = C(t), u = 1 - c;
  return u * u * from + 2 * c * u * ctrl + c * c * to;
}
// A hump that is 0 at both ends and 1 at t = 0.5.
float Tween::Bezier_Cubic(float t) {
  float c = C(t);
  return 4 * c * (1 - c);
}
float Tween::Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float t) {
  float c = C(t), u = 1 - c;
  return u * u * u * from + 3 * c * u * u * ctrl_from + 3 * c * c * u * ctrl_to + c * c * c * to;
}
// Works per component. Both end points come before both control points in the argument list, so
// they are easy to swap by mistake.
engine::Vector3 Tween::Bezier_Quadratic(const engine::Vector3& from, const engine::Vector3& to,
                                        const engine::Vector3& ctrl_from, const engine::Vector3& ctrl_to, float t) {
  return {Bezier_Quadratic(from.x, to.x, ctrl_from.x, ctrl_to.x, t),
          Bezier_Quadratic(from.y, to.y, ctrl_from.y, ctrl_to.y, t),
          Bezier_Quadratic(from.z, to.z, ctrl_from.z, ctrl_to.z, t)};
}
engine::Vector2 Tween::Bezier_Quadratic(const engine::Vector2& from, const engine::Vector2& to,
                                        const engine::Vector2& ctrl_from, const engine::Vector2& ctrl_to, float t) {
  return {Bezier_Quadratic(from.x, to.x, ctrl_from.x, ctrl_to.x, t),
          Bezier_Quadratic(from.y, to.y, ctrl_from.y, ctrl_to.y, t)};
}
// The four-value form with from fixed at 0 and to fixed at 1.
float Tween::Bezier_Quadratic(float ctrl_from, float ctrl_to, float t) {
  float c = C(t), u = 1 - c;
  return 3 * c * u * u * ctrl_from + 3 * c * c * u * ctrl_to + c * c * c;
}
float Tween::Bezier_Quadratic(float t) {
  float c = C(t), u = 1 - c;
  return 3 * c * u * u - 3 * c * c * u;
}
// Reaches 1 at t = 1 and begins at 1 - 1 / control, which is 0 when control is 1.
float Tween::OutQuad(float t, float control) {
  float v = 1 - C(t);
  return 1 - v * v / (v * v - v + control);
}
// Equals 1 - OutQuad for the same arguments, so it begins at 1 / control and ends at 0.
float Tween::InQuad(float t, float control) {
  float v = 1 - C(t);
  return v * v / (v * v - v + control);
}

engine::Routine Tween::EasyOut(float duration, OnGoing onGoing, OnEnd onEnd) {
  return EaseOutSteps(duration, [](float c) { return S(c); }, std::move(onGoing), std::move(onEnd));
}
engine::Routine Tween::EasyOut(float min, float max, float duration, OnGoing onGoing, OnEnd onEnd) {
  return EaseOutSteps(duration, [min, max](float c) { return min + (max - min) * S(c); }, std::move(onGoing),
                      std::move(onEnd));
}
engine::Routine Tween::EasyIn(float duration, OnGoing onGoing, OnEnd onEnd) {
  return EaseInSteps(duration, [](float c) { return S(c); }, std::move(onGoing), std::move(onEnd));
}
// Runs from the max side down to min: for 10 to 20 with half the duration per frame it reports 15,
// then 10.
engine::Routine Tween::EasyIn(float min, float max, float duration, OnGoing onGoing, OnEnd onEnd) {
  return EaseInSteps(duration, [min, max](float c) { return min + (max - min) * S(c); }, std::move(onGoing),
                     std::move(onEnd));
}
engine::Routine Tween::Bezier_Linear(float from, float to, float duration, OnGoing onGoing, OnEnd onEnd) {
  return BezierSteps(duration, [from, to](float t) { return Bezier_Linear(from, to, t); }, std::move(onGoing),
                     std::move(onEnd));
}
engine::Routine Tween::Bezier_Linear(float duration, OnGoing onGoing, OnEnd onEnd) {
  return BezierSteps(duration, [](float t) { return C(t); }, std::move(onGoing), std::move(onEnd));
}
engine::Routine Tween::Bezier_Cubic(float from, float to, float controlPoint, float duration, OnGoing onGoing,
                                    OnEnd onEnd) {
  return BezierSteps(duration, [from, to, controlPoint](float t) { return Bezier_Cubic(from, to, controlPoint, t); },
                     std::move(onGoing), std::move(onEnd));
}
// Reports rise from 0 and fall back towards it; the closing 0 itself is not reported.
engine::Routine Tween::Bezier_Cubic(float duration, OnGoing onGoing, OnEnd onEnd) {
  return BezierSteps(duration, [](float t) { return Bezier_Cubic(t); }, std::move(onGoing), std::move(onEnd));
}
engine::Routine Tween::Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float duration,
                                        OnGoing onGoing, OnEnd onEnd) {
  // Captured by copy because the routine keeps running after this function has returned, when
  // references to its parameters would dangle.
  return BezierSteps(
      duration, [=](float t) { return Bezier_Quadratic(from, to, ctrl_from, ctrl_to, t); }, std::move(onGoing),
      std::move(onEnd));
}
engine::Routine Tween::Bezier_Quadratic(float duration, OnGoing onGoing, OnEnd onEnd) {
  return BezierSteps(duration, [](float t) { return Bezier_Quadratic(t); }, std::move(onGoing), std::move(onEnd));
}

}  // namespace vardeno::tools
