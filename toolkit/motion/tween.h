#pragma once
// Easing and Bezier helpers shared by the whole game. Every function clamps its parameter
// to [0, 1] first. The Bezier names are the toolbox's own: Bezier_Cubic has one control
// value (three values in all), Bezier_Quadratic two (four values in all).
//
// The routine forms drive the parameter over a duration in game time, one step per frame,
// and report each value to eventOnGoing (required); eventEnd (optional) is called once at
// the end, never when the routine is stopped early. Reduced motion shortens their durations.
#include <functional>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace vardeno::tools {

class Tween {
 public:
  using OnGoing = std::function<void(float)>;
  using OnEnd = std::function<void()>;
  static float EasyOut(float min, float max, float t);
  static float EasyOut(float t);
  static float Bezier_Linear(float from, float to, float t);
  static float Bezier_Linear(float t);
  static float Bezier_Cubic(float from, float to, float ctrl, float t);
  static float Bezier_Cubic(float t);
  static float Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float t);
  static engine::Vector3 Bezier_Quadratic(const engine::Vector3& from, const engine::Vector3& to,
                                          const engine::Vector3& ctrl_from, const engine::Vector3& ctrl_to, float t);
  static engine::Vector2 Bezier_Quadratic(const engine::Vector2& from, const engine::Vector2& to,
                                          const engine::Vector2& ctrl_from, const engine::Vector2& ctrl_to, float t);
  static float Bezier_Quadratic(float ctrl_from, float ctrl_to, float t);
  static float Bezier_Quadratic(float t);
  // control must keep v² − v + control away from zero (any value above 0.25 does).
  static float OutQuad(float t, float control);
  static float InQuad(float t, float control);

  static engine::Routine EasyOut(float duration, OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
  static engine::Routine EasyOut(float min, float max, float duration, OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
  static engine::Routine EasyIn(float duration, OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
  static engine::Routine EasyIn(float min, float max, float duration, OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
  static engine::Routine Bezier_Linear(float from, float to, float duration, OnGoing eventOnGoing,
                                       OnEnd eventEnd = nullptr);
  static engine::Routine Bezier_Linear(float duration, OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
  static engine::Routine Bezier_Cubic(float from, float to, float controlPoint, float duration, OnGoing eventOnGoing,
                                      OnEnd eventEnd = nullptr);
  static engine::Routine Bezier_Cubic(float duration, OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
  static engine::Routine Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float duration,
                                          OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
  static engine::Routine Bezier_Quadratic(float duration, OnGoing eventOnGoing, OnEnd eventEnd = nullptr);
};

}  // namespace vardeno::tools
