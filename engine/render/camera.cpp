/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Cameras join the list when enabled and leave it when disabled or destroyed; the main camera and
 * the drawing order are both read from it. World and screen meet in viewport space, and the view's
 * width follows from the pixel rectangle's aspect, so the target texture and the camera's rect act
 * on all conversions alike.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

// In the order the cameras were enabled, which main() and GetAllCameras() rely on.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
uint64_t g_enableSequence = 0;

}  // namespace

// Leaves no dangling pointer in the list, even if OnDisable() did not run first.
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
  _enableSequence = ++g_enableSequence;
  // A camera already listed keeps its place, so it cannot be drawn twice.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return Enabled().empty() ? nullptr : Enabled().front();
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  GetAllCameras(out);
  return out;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  // Inserted after every camera of the same depth, as a stable sort would place it.
  auto byDepth = [](float depth, const Camera* c) { return depth < c->depth; };
  // Enabled with depths 1, 0, 1, cameras A, B, C come out as B, A, C.
  for (Camera* c : Enabled()) out.insert(std::upper_bound(out.begin(), out.end(), c->depth, byDepth), c);
}

int Camera::TargetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::TargetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Rect Camera::pixelRect() const {
  float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
  // A rect reaching outside the target is cut to it: x 0.5 with width 1 leaves the right half.
  Rect r = rect.Intersection(Rect(0, 0, 1, 1));
  return Rect(r.x * w, r.y * h, r.width * w, r.height * h);
}

// At least one pixel, so that aspect() never divides by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(pixelRect().height))); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Only position and rotation go in; a scaled object does not stretch the view.
  Matrix4x4 cameraToWorld = glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The camera looks along +z of a left-handed frame; GL's view space looks along -z.
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(fieldOfView * DEG2RAD, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = transform();
  Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
  float halfH, halfW;
  if (orthographic) {
    halfH = orthographicSize;
  } else {
    // The view's half height grows with distance: at 60 degrees and z = 10 it is 10 * tan(30°),
    // about 5.77.
    halfH = local.z * std::tan(fieldOfView * 0.5f * DEG2RAD);
  }
  halfW = halfH * aspect();
  return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform& t = transform();
  float halfH = orthographic ? orthographicSize : viewport.z * std::tan(fieldOfView * 0.5f * DEG2RAD);
  float halfW = halfH * aspect();
  // Undoes WorldToViewportPoint(): 0..1 becomes -1..1, then world units at that distance, so
  // viewport x 0.75 is half of halfW to the right.
  Vector3 local((viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, viewport.z);
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  Rect r = pixelRect();
  // Screen pixels count from the target's corner, so the rect's own corner comes off first.
  return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  // Orthographic rays are parallel and differ only in where they start.
  if (orthographic) return Ray(onNear, transform().forward());
  // Perspective rays spread from the eye, so the direction is the line from the eye to the
  // near-plane point.
  return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
