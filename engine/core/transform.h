/*
 * Stores just the local values and computes world ones on request, so moving a parent moves
 * everything below it with no update step. Parent and child links live in the GameObject, and the
 * methods here read and change them through the back pointer. World setters depend on the parent's
 * placement at the time of the call: place the parent first, then the child.
 */
#pragma once
// Placement of a scene object: local position, rotation and scale under its parent.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class Transform : public Object {
 public:
  // The owner must not be null and must outlive this object; the methods use it without checking.
  explicit Transform(GameObject* owner) : _gameObject(owner) {}
  // A copy would point back at the same GameObject without being its transform.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  std::string TypeName() const override { return "Transform"; }

  GameObject& gameObject() const { return *_gameObject; }
  const std::string& name() const;
  Transform* parent() const;
  Transform& root();
  int childCount() const;
  Transform* GetChild(int index) const;
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;

  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& p) { _localPosition = p; }
  Quaternion localRotation() const { return _localRotation; }
  // Normalized because the matrix and the direction helpers expect a unit quaternion; another
  // length would add scaling.
  void SetLocalRotation(const Quaternion& q) { _localRotation = glm::normalize(q); }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& s) { _localScale = s; }
  Vector3 localEulerAngles() const { return QuaternionToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vector3& e) { _localRotation = EulerToQuaternion(e); }

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuaternion(e)); }
  // Approximate world scale (exact without rotated, non-uniformly scaled parents).
  Vector3 lossyScale() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;

  // Forward is the positive Z axis turned by the world rotation; scale does not affect its length.
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
  // The new turn is multiplied on the right, so it is about the object's own axes as already
  // rotated, while Translate moves along world axes.
  void Rotate(const Vector3& eulerDegrees) { _localRotation = _localRotation * EulerToQuaternion(eulerDegrees); }
  void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

  // Moves this object under parent (none: to its scene's roots). With worldPositionStays
  // the world placement is kept, otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  // Points back to the owner and does not own it.
  GameObject* _gameObject;
  Vector3 _localPosition{0, 0, 0};
  // No rotation; the scalar part comes first.
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1, 1, 1};
  // The list that owns the object: its parent's children or its scene's roots, null with neither.
  // Order in it is the sibling order.
  static std::vector<std::unique_ptr<GameObject>>* SiblingList(GameObject& g);
  friend class GameObject;
  friend struct ObjectOps;
};

}  // namespace engine
