/*
 * Takes components through Awake, OnEnable, Start, the frame hooks, OnDisable and OnDestroy, and
 * deletes single components or whole object trees. Activate puts a component in _live and, while
 * its Start is still to come, in _pendingStart; RunStarts empties the second list and RunPass
 * walks the first. A component stores its index in both lists, so it leaves one by a direct write
 * of null instead of a search, and Compact later closes the gaps in _live. Destruction can be
 * queued, and ProcessDestroyQueue then carries it out.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

World& World::Current() { return Engine::Instance().world(); }

void World::AddLive(Component* c) {
  c->_slot = static_cast<int>(_live.size());
  _live.push_back(c);
}

// Empties the slot instead of erasing it, so a RunPass in progress keeps its indices and the other
// components' _slot values stay right.
void World::RemoveLive(Component* c) {
  if (c->_slot >= 0 && c->_slot < static_cast<int>(_live.size()) && _live[static_cast<size_t>(c->_slot)] == c)
    _live[static_cast<size_t>(c->_slot)] = nullptr;
  c->_slot = -1;
  _holes = true;
}

void World::Activate(Component* c) {
  if (!c->_awoken) {
    c->_awoken = true;
    c->Awake();
  }
  // Tested after Awake, which may itself have disabled the component or its object.
  if (!c->_gameObject->activeInHierarchy() || !c->_enabled || c->_enableNotified || c->_gameObject->_dying) return;
  World& w = Current();
  // Set before the hook runs, so a change of the enabled flag inside OnEnable finds the state
  // already up to date.
  c->_enableNotified = true;
  w.AddLive(c);
  c->OnEnable();
  // A component switched off and on again before its Start keeps its first place in the waiting
  // list.
  if (!c->_started && !c->_startQueued) {
    c->_startQueued = true;
    c->_startSlot = static_cast<int>(w._pendingStart.size());
    w._pendingStart.push_back(c);
  }
}

void World::Deactivate(Component* c) {
  World& w = Current();
  if (c->_enableNotified) {
    c->_enableNotified = false;
    w.RemoveLive(c);
    c->OnDisable();
  } else if (c->_slot >= 0) {
    w.RemoveLive(c);
  }
  if (c->_routineCount > 0) Engine::Instance().routines().StopOwnedBy(c);
}

// Unlike Deactivate, this does not stop the component's routines when it is switched off.
void World::EnabledChanged(Component* c) {
  if (!c->_awoken || !c->_gameObject || !c->_gameObject->activeInHierarchy()) return;
  World& w = Current();
  if (c->_enabled && !c->_enableNotified) {
    Activate(c);
  } else if (!c->_enabled && c->_enableNotified) {
    c->_enableNotified = false;
    w.RemoveLive(c);
    c->OnDisable();
  }
}

void World::QueueDestroy(GameObject* g) {
  if (g->_destroyQueued) return;
  g->_destroyQueued = true;
  _destroyObjects.emplace_back(g);
}

void World::QueueDestroy(Component* c) {
  if (c->_destroyQueued) return;
  c->_destroyQueued = true;
  _destroyComponents.emplace_back(c);
}

void World::DestroyNow(GameObject* g) {
  if (!g || g->_dying) return;
  // Disable before destroy, for the whole subtree, then destroy notifications.
  std::vector<GameObject*> subtree;
  subtree.push_back(g);
  // The list grows while it is read, hence the index; parents come before their children.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (auto& ch : subtree[i]->_children) subtree.push_back(ch.get());
  // The whole subtree is marked before the first hook runs, so Activate refuses OnEnable to
  // anything in it from here on.
  for (GameObject* o : subtree) o->_dying = true;
  for (GameObject* o : subtree) {
    if (o->_activeInHierarchy) {
      o->_activeInHierarchy = false;
      for (size_t i = 0; i < o->_components.size(); ++i) Deactivate(o->_components[i].get());
    }
  }
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component* c = o->_components[i].get();
      c->StopAllRoutines();
      if (c->_awoken) c->OnDestroy();
    }
  std::unique_ptr<GameObject> owned = g->DetachFromOwner();
  owned.reset();
}

void World::DestroyComponentNow(Component* c) {
  GameObject* g = c->_gameObject;
  if (c->_enableNotified || c->_slot >= 0) Deactivate(c);
  c->StopAllRoutines();
  if (c->_awoken) c->OnDestroy();
  auto& list = g->_components;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      // Moved out and erased first, so the component is deleted on return, when the list no longer
      // holds it.
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      return;
    }
}

void World::Unqueue(Component* c) {
  auto& list = Current()._pendingStart;
  size_t i = static_cast<size_t>(c->_startSlot);
  if (c->_startSlot >= 0 && i < list.size() && list[i] == c) list[i] = nullptr;
  c->_startQueued = false;
  c->_startSlot = -1;
}

void World::ProcessDestroyQueue() {
  // Hooks may queue more while this runs: the inner loops read the size again at each turn, and
  // the outer one catches components queued by an object's destruction.
  while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
    for (size_t i = 0; i < _destroyComponents.size(); ++i)
      if (Component* c = _destroyComponents[i].Get()) DestroyComponentNow(c);
    _destroyComponents.clear();
    for (size_t i = 0; i < _destroyObjects.size(); ++i)
      if (GameObject* g = _destroyObjects[i].Get()) DestroyNow(g);
    _destroyObjects.clear();
  }
}

void World::RunStarts() {
  for (size_t i = 0; i < _pendingStart.size(); ++i) {
    Component* c = _pendingStart[i];
    if (!c) continue;
    c->_startQueued = false;
    c->_startSlot = -1;
    // A component disabled while it waited is dropped without Start; its next Activate queues it
    // again.
    if (!c->_started && c->_enableNotified) {
      c->_started = true;
      c->Start();
    }
  }
  _pendingStart.clear();
}

void World::RunPass(EPass pass) {
  // Quitting reaches every live component; the frame's passes only the started, enabled ones.
  static constexpr void (Component::*HOOKS[])() = {&Component::Update, &Component::LateUpdate, &Component::OnFrameEnd,
                                                   &Component::OnApplicationQuit};
  const auto hook = HOOKS[static_cast<size_t>(pass)];
  const bool everyone = pass == EPass::ApplicationQuit;
  // A count, not a flag, so a pass nested in another still keeps Compact away until the outer one
  // ends.
  ++_iterating;
  // Components added during the pass wait for the next one.
  size_t n = _live.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _live[i];
    if (c && (everyone || (c->_started && c->_enableNotified))) (c->*hook)();
  }
  --_iterating;
}

// Keeps the order and renumbers the slots: {A, null, B} becomes {A, B}, and B's _slot goes from 2
// to 1.
void World::Compact() {
  if (!_holes || _iterating) return;
  size_t w = 0;
  for (size_t i = 0; i < _live.size(); ++i) {
    if (Component* c = _live[i]) {
      c->_slot = static_cast<int>(w);
      _live[w++] = c;
    }
  }
  _live.resize(w);
  _holes = false;
}

size_t World::LiveComponentCount() const {
  size_t n = 0;
  for (Component* c : _live)
    if (c) ++n;
  return n;
}

}  // namespace engine
