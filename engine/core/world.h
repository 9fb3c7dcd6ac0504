#pragma once
// The engine's lists of live components and pending destructions, and the lifecycle calls
// that move components between their states.
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;

class World {
 public:
  // A component's object became active in the hierarchy (or it was added to an active one).
  static void Activate(Component* c);
  // A component's object stopped being active in the hierarchy.
  static void Deactivate(Component* c);
  // The component's own enabled flag changed.
  static void EnabledChanged(Component* c);

  void QueueDestroy(GameObject* g);
  void QueueDestroy(Component* c);
  // Frame step 6. Returns once every queued object (also those queued meanwhile) is gone.
  void ProcessDestroyQueue();
  static void DestroyNow(GameObject* g);
  static void DestroyComponentNow(Component* c);
  // A component that waits for Start is being destroyed: it leaves the waiting list.
  static void Unqueue(Component* c);

  void RunStarts();
  // The hooks called on every live component, in the update list's order, by RunPass.
  enum class EPass { Update, LateUpdate, FrameEnd, ApplicationQuit };
  void RunPass(EPass pass);
  // Drops emptied slots of the update list; only between passes.
  void Compact();

  size_t LiveComponentCount() const;

 private:
  void AddLive(Component* c);
  void RemoveLive(Component* c);
  static World& Current();

  std::vector<Component*> _live;  // enable-notified components, in the order they were enabled
  // Waiting for Start; a component destroyed meanwhile clears its own entry (_startSlot).
  std::vector<Component*> _pendingStart;
  std::vector<Ref<GameObject>> _destroyObjects;
  std::vector<Ref<Component>> _destroyComponents;
  bool _holes = false;
  int _iterating = 0;
  friend class Engine;
};

}  // namespace engine
