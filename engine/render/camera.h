#pragma once
// A camera draws the scene as seen from its object: it looks along the object's +z with the
// object's +y up (left-handed world: x east, y up, z north), perspective or orthographic.
//
// Point spaces:
//   screen   pixels, (0, 0) at the bottom-left of the screen (or of the target texture), y up;
//   viewport (0, 0) bottom-left to (1, 1) top-right of this camera's rect;
//   the z of a screen or viewport point is the distance in world units in front of the camera
//   (along its view direction).
// The only conversion from the left-handed world to GL's clip space is in
// worldToCameraMatrix() and projectionMatrix().
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

enum class ECameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
  ENGINE_COMPONENT(Camera)

  // Vertical, in degrees.
  float fieldOfView = 60.0f;
  bool orthographic = false;
  // Half the height of the view in world units.
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Skybox clears to it too: the engine has no sky.
  ECameraClearFlags clearFlags = ECameraClearFlags::SolidColor;
  Color backgroundColor{0.62f, 0.82f, 0.95f, 1.0f};
  // Cameras draw in ascending depth; later ones draw over earlier ones.
  float depth = 0.0f;
  // Layers of objects this camera draws (bit n for GameObject::layer n).
  int cullingMask = ~0;
  // Part of the screen (or target) drawn into, as viewport fractions.
  Rect rect{0, 0, 1, 1};
  // Draws into this texture instead of the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  Camera() = default;
  Camera(const Camera& other) = default;
  ~Camera() override;

  // The first enabled camera tagged "MainCamera", else the first enabled camera, else none.
  static Camera* main();
  // Enabled cameras in drawing order (by depth; equal depths in the order they were enabled).
  static std::vector<Camera*> allCameras();
  // The same into a list the caller keeps, so that a frame need not allocate.
  static void GetAllCameras(std::vector<Camera*>& out);

  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;
  float aspect() const;

  // World to GL view space (right-handed, looking down -z).
  Matrix4x4 worldToCameraMatrix() const;
  // GL clip space, depth -1..1.
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point; unit direction.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // Runs when the camera becomes enabled and active: it starts drawing.
  void OnEnable() override;
  // Runs when the camera stops being enabled and active: it stops drawing.
  void OnDisable() override;

  // Enable order, for stable drawing order among equal depths.
  uint64_t enableSequence() const { return _enableSequence; }

 private:
  int TargetWidth() const;
  int TargetHeight() const;
  uint64_t _enableSequence = 0;
};

}  // namespace engine
