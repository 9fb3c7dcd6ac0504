/*
 * Converts between Euler angles, axis angles, look directions and quaternions, and provides
 * clamping and stepping helpers. EulerToQuaternion and QuaternionToEuler both rely on the order Ry
 * * Rx * Rz, so neither can change its order alone.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace engine {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis));
}

Quaternion EulerToQuaternion(const Vector3& d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

static float Wrap360(float a) {
  // fmod keeps the sign of its input: -450 leaves -90, which the next step turns into 270.
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must read as 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vector3 QuaternionToEuler(const Quaternion& qIn) {
  // R = Ry * Rx * Rz; read the angles off the rotation matrix.
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  float sx = -m[2][1];  // row 1, col 2
  // Rounding can push the sine slightly past 1, where asin would return not a number.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);  // r02, r22
    z = std::atan2(m[0][1], m[1][1]);  // r10, r11
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * RAD2DEG), Wrap360(y * RAD2DEG), Wrap360(z * RAD2DEG)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // An up parallel to forward gives a zero cross product that cannot be normalised, so the x axis
  // takes its place.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vector3(1, 0, 0), f);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float len = glm::length(d);
  // The zero test also covers a negative maxDelta, where the division below would be by zero.
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

}  // namespace engine
