/*
 * Works out world placement from local values on each request, walking up the parents through the
 * owning GameObjects; nothing is cached, so deep objects cost more. World setters run the same
 * path backwards and store local values. Re-parenting and reordering move the owning pointers
 * between child lists and scene root lists, so an object has one owner at a time.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

const std::string& Transform::name() const { return _gameObject->name; }

Transform* Transform::parent() const { return _gameObject->_parent ? &_gameObject->_parent->_transform : nullptr; }

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent()) t = t->parent();
  return *t;
}

int Transform::childCount() const { return static_cast<int>(_gameObject->_children.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &_gameObject->_children[static_cast<size_t>(index)]->_transform;
}

// Each step takes the first child with a matching name. "Arm/Hand" looks for Arm among the
// children, then Hand under Arm. A missing step gives null, as does an empty path; a trailing
// slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& ch : at->_gameObject->_children)
      if (ch->name == part) {
        next = &ch->_transform;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

// An object counts as a child of itself, which SetParent relies on to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  // Translation · rotation · scale, built directly: the rotation's columns scaled, the
  // translation in the last column (this runs for every world point asked for).
  Matrix4x4 local = glm::mat4_cast(_localRotation);
  local[0] *= _localScale.x;
  local[1] *= _localScale.y;
  local[2] *= _localScale.z;
  local[3] = Vector4(_localPosition, 1.0f);
  // The parent's matrix goes on the left: a point is placed by the local values first, then by
  // each ancestor outwards.
  if (Transform* p = parent()) return p->localToWorldMatrix() * local;
  return local;
}

// The inverse exists only while no scale from here up to the root is zero on an axis.
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  if (Transform* p = parent()) return p->TransformPoint(_localPosition);
  return _localPosition;
}

void Transform::SetPosition(const Vector3& pos) {
  if (Transform* p = parent())
    _localPosition = p->InverseTransformPoint(pos);
  else
    _localPosition = pos;
}

Quaternion Transform::rotation() const {
  // Built from quaternions, not taken out of the matrix, so scale has no influence; normalizing
  // stops rounding errors from growing along the chain.
  if (Transform* p = parent()) return glm::normalize(p->rotation() * _localRotation);
  return _localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
  if (Transform* p = parent())
    _localRotation = glm::normalize(glm::inverse(p->rotation()) * q);
  else
    _localRotation = glm::normalize(q);
}

Vector3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * _localScale;
  return _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

// With w = 0 the translation drops out while scale still applies; TransformDirection applies
// rotation alone.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }

void Transform::LookAt(const Vector3& target, const Vector3& upAxis) {
  Vector3 d = target - position();
  // Closer than about one millionth of a unit there is no usable direction, so the rotation is
  // left alone.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, upAxis));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& g = *_gameObject;
  GameObject* np = newParent ? newParent->_gameObject : nullptr;
  if (np == g._parent) return;
  // Without this check the parent links would form a loop, and walks such as root() would never
  // end.
  if (np && newParent->IsChildOf(*this)) {
    Log::Error("Cannot parent " + g.name + " under its own child " + np->name);
    return;
  }
  // Read before detaching, while the old parent chain still defines the world placement.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  // Moving to the roots keeps the object in its current scene; a new parent brings its own.
  Scene* scene = np ? np->_scene : g._scene;
  // Ownership is held here between the two lists; the reference g stays good because the object
  // itself does not move.
  std::unique_ptr<GameObject> self = g.DetachFromOwner();
  if (!self) return;
  if (np) {
    g._parent = np;
    np->_children.push_back(std::move(self));
  } else if (scene) {
    scene->_roots.push_back(std::move(self));
  } else {
    return;  // not in any scene: cannot happen for live objects
  }
  if (g._scene != scene) g.SetSceneRecursive(scene);
  // Runs after the new link is set, since the setters convert through the new parent.
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = np ? np->_transform.lossyScale() : Vector3(1);
    // World scale 2 under a parent scale of 4 gives a local 0.5. On an axis where the parent has
    // 0, the world value is used as it is.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    _localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  g.RefreshActive();
}

std::vector<std::unique_ptr<GameObject>>* Transform::SiblingList(GameObject& g) {
  // The parent is checked first because a child also has a scene but is not among its roots.
  if (g._parent) return &g._parent->_children;
  if (g._scene) return &g._scene->_roots;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  auto* list = SiblingList(*_gameObject);
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == _gameObject) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto* list = SiblingList(*_gameObject);
  if (!list || list->empty()) return;
  int from = GetSiblingIndex();
  // Out-of-range positions go to the nearest end, so -5 means first.
  int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  auto item = std::move((*list)[static_cast<size_t>(from)]);
  list->erase(list->begin() + from);
  // The index counts positions after removal, so it is the final one: moving A to 2 in A B C D
  // leaves B C D, then gives B C A D.
  list->insert(list->begin() + to, std::move(item));
}

void Transform::SetAsLastSibling() {
  auto* list = SiblingList(*_gameObject);
  if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

}  // namespace engine
