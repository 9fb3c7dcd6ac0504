#pragma once
// Behaviour attached to a scene object. The engine calls the lifecycle hooks in the
// order written in engine/core/engine.h.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;

// Arguments of a message sent by name to an object's components (animation events use it).
struct MessageArgs {
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
  Object* objectParameter = nullptr;
};

class Component : public Object {
 public:
  Component() = default;
  // A copy keeps the field values and the enabled flag, never the attachment.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // Deep copy of this component's fields, used by Instantiate.
  virtual std::unique_ptr<Component> Clone() const = 0;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Routines started here stop when this object is deactivated or destroyed
  // (disabling only the component does not stop them).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // A named operation called through GameObject::SendMessage; returns whether this
  // component has the operation.
  virtual bool OnMessage(std::string_view method, const MessageArgs& args) {
    (void)method;
    (void)args;
    return false;
  }

  // Lifecycle hooks.
  // Runs once, when the object is first active in the hierarchy, even if this component is disabled.
  virtual void Awake() {}
  // Runs after Awake when enabled, then every time the component becomes enabled and active again.
  virtual void OnEnable() {}
  // Runs once, before the first Update, and only once the component is enabled and active.
  virtual void Start() {}
  // Runs every frame while enabled and active, after input.
  virtual void Update() {}
  // Runs every frame after all updates, routines and animation.
  virtual void LateUpdate() {}
  // Runs every frame after rendering and the end-of-frame routines.
  virtual void OnFrameEnd() {}
  // Runs when the component stops being enabled and active (before OnDestroy on destruction).
  virtual void OnDisable() {}
  // Runs once when the component or its object is destroyed, only if it had woken.
  virtual void OnDestroy() {}
  // Runs on every active component when the application starts quitting.
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableNotified = false;  // OnEnable ran and OnDisable has not yet
  bool _startQueued = false;
  bool _destroyQueued = false;
  int _slot = -1;  // index in the world's update list while enable-notified
  int _startSlot = -1;  // index in the world's list waiting for Start while _startQueued
  int _routineCount = 0;
  friend class RoutineScheduler;
  friend struct ObjectOps;
};

}  // namespace engine

// Put at the top of a concrete component class: gives it Clone() and its type name.
// Leaves the class body in public access.
#define ENGINE_COMPONENT(Type)                                                                          \
 public:                                                                                                \
  static constexpr const char* TYPE_NAME = #Type;                                                       \
  std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); } \
  std::string TypeName() const override { return #Type; }

#include "engine/core/game_object.h"
