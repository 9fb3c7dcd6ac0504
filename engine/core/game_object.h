#pragma once
// A scene object: name, tag, active flag, a transform, ordered children and components.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  // A new active object at the root of the scene under construction, or the active scene.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // First active object with this name in the loaded scenes.
  static GameObject* Find(std::string_view name);

  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  std::string TypeName() const override { return "GameObject"; }

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene* scene() const { return _scene; }
  GameObject* parent() const { return _parent; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool IsDestroyQueued() const { return _destroyQueued; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  // Calls the named operation on every enabled component that has it; returns how many had it.
  int SendMessage(std::string_view method, const MessageArgs& args = {});

  // Attaches an already-made component; wakes it at once when this object is active.
  Component* AttachComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object included; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : _children)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->_parent) {
      if (!includeInactive && !g->_activeInHierarchy) continue;
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : _children) ch->CollectInChildren<T>(out, includeInactive);
  }

 private:
  explicit GameObject(std::string objectName);
  friend class Transform;
  friend class Scene;
  friend class World;
  friend class SceneManager;
  friend struct ObjectOps;

  // Recomputes activeInHierarchy below this object and runs wake/enable/disable.
  void RefreshActive();
  bool ParentChainActive() const;
  void SetSceneRecursive(Scene* scene);
  std::unique_ptr<GameObject> DetachFromOwner();

  Transform _transform{this};
  Scene* _scene = nullptr;
  GameObject* _parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroyQueued = false;
  bool _dying = false;  // being destroyed: never wakes again
};

// Deferred to the end of this frame's updates; children go with their parent.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Immediate; for tools and tests outside the frame loop.
void DestroyImmediate(GameObject* object);

// Deep copy of an object tree (a template or a live object). Handles into the copied tree
// point to the copies, handles outside stay. The copy wakes only if it ends up active.
GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
Component* InstantiateComponent(const Component& source, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(component, parent));
}

// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// Every object in the loaded scenes (and the survivors), depth first, in scene order.
std::vector<GameObject*> AllGameObjects(bool includeInactive);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* g : AllGameObjects(includeInactive))
    for (auto& c : g->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (GameObject* g : AllGameObjects(includeInactive))
    if (auto* t = g->GetComponent<T>()) return t;
  return nullptr;
}

// Component's forwarding templates, defined now that GameObject is complete.
template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
