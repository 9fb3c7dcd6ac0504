/*
 * Builds, copies, moves and searches the object trees that scenes own through their root lists.
 * Each owned object sits in one list, its parent's children or its scene's roots, and `_parent`
 * and `_scene` must agree with that list. Activity is cached per object: RefreshActive works it
 * out from the parent's cached value and passes changes downward, waking or stopping components on
 * the way. Copying first builds a whole sleeping tree, then redirects its handles, places it and
 * only then refreshes it, so no component wakes in a half-made copy.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
  // Children and components go first so that their destructors still see a whole parent.
  _children.clear();
  _components.clear();
}

GameObject* GameObject::Create(std::string objectName, Transform* parent) {
  std::unique_ptr<GameObject> g(new GameObject(std::move(objectName)));
  GameObject* raw = g.get();
  if (parent) {
    GameObject* p = &parent->gameObject();
    raw->_parent = p;
    raw->_scene = p->_scene;
    p->_children.push_back(std::move(g));
  } else {
    Scene* scene = SceneManager::CreationScene();
    raw->_scene = scene;
    scene->_roots.push_back(std::move(g));
  }
  // Comes last because the result depends on the parent and scene set above.
  raw->RefreshActive();
  return raw;
}

GameObject* GameObject::Find(std::string_view objectName) {
  // Gathers every active object before comparing names, so the cost grows with the scenes even
  // when the first one matches.
  for (GameObject* g : AllGameObjects(false))
    if (g->name == objectName) return g;
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive();
}

// Looks only one level up and relies on the parent's cached flag, so a parent must be refreshed
// before its children.
bool GameObject::ParentChainActive() const {
  if (_parent) return _parent->_activeInHierarchy;
  return _scene && _scene->IsLive();
}

void GameObject::RefreshActive() {
  bool now = _activeSelf && !_dying && ParentChainActive();
  // An unchanged object ends the walk, and its subtree is left alone. When a parent turns on, a
  // child whose own flag is off stays inactive here, and so do its descendants.
  if (now == _activeInHierarchy) return;
  // Stored before any component is called, so that code run from there sees the new state and a
  // nested SetActive compares against it.
  _activeInHierarchy = now;
  if (now) {
    // Indexed, with the size read again each turn, because a callback may add components and make
    // the vector reallocate, which would break iterators.
    for (size_t i = 0; i < _components.size(); ++i) {
      World::Activate(_components[i].get());
      if (!_activeInHierarchy) return;  // a wake deactivated the object
    }
  } else {
    for (size_t i = 0; i < _components.size(); ++i) World::Deactivate(_components[i].get());
  }
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& ch : _children) ch->SetSceneRecursive(scene);
}

// Hands ownership to the caller, or returns null when no owner lists this object. `_scene` keeps
// its old value, so the caller must set it when the object goes to another scene.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
  if (!list) return nullptr;
  // From the end: an object is most often moved just after it was made (a copy re-parented),
  // and is then the last of its list.
  for (auto it = list->rbegin(); it != list->rend(); ++it) {
    if (it->get() == this) {
      std::unique_ptr<GameObject> self = std::move(*it);
      // A reverse iterator's base() is one past its element, so next(it).base() is the element
      // itself: for index 2 of 5, it.base() is 3 and next(it).base() is 2. The slot is already
      // empty after the move, so erasing it destroys nothing.
      list->erase(std::next(it).base());
      _parent = nullptr;
      return self;
    }
  }
  return nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->_gameObject = this;
  _components.push_back(std::move(component));
  // The owner is set and the component listed by now, so its wake code can reach the object and
  // its other components. On an inactive object it waits for RefreshActive.
  if (_activeInHierarchy) World::Activate(raw);
  return raw;
}

int GameObject::SendMessage(std::string_view method, const MessageArgs& args) {
  int handled = 0;
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    // A disabled component is skipped before OnMessage is called. The object's own active state is
    // not checked.
    if (c->enabled() && c->OnMessage(method, args)) ++handled;
  }
  return handled;
}

// ---- destruction ----

void Destroy(GameObject* object) {
  if (object) Engine::Instance().world().QueueDestroy(object);
}

void Destroy(Component* component) {
  if (component) Engine::Instance().world().QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
  if (object) World::DestroyNow(object);
}

// ---- instantiate ----

struct ObjectOps {
  // Copies values and structure only, noting each original and its copy in `ctx` for the later
  // Remap. The copies start with `_activeInHierarchy` false and no scene, so nothing wakes here,
  // and the top copy has no parent until Place.
  static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneContext& ctx) {
    std::unique_ptr<GameObject> copy(new GameObject(src.name));
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->_activeSelf = src._activeSelf;
    copy->_transform._localPosition = src._transform._localPosition;
    copy->_transform._localRotation = src._transform._localRotation;
    copy->_transform._localScale = src._transform._localScale;
    ctx.Map(&src, copy.get());
    ctx.Map(&src._transform, &copy->_transform);
    // The copy's lists are sized once: a template's parts are known before they are copied.
    copy->_components.reserve(src._components.size());
    copy->_children.reserve(src._children.size());
    for (auto& c : src._components) {
      std::unique_ptr<Component> c2 = c->Clone();
      // A component whose Clone gives null is left out of the copy, so component indexes in source
      // and copy may differ.
      if (!c2) continue;
      ctx.Map(c.get(), c2.get());
      c2->_gameObject = copy.get();
      copy->_components.push_back(std::move(c2));
    }
    for (auto& ch : src._children) {
      std::unique_ptr<GameObject> ch2 = CloneTree(*ch, ctx);
      ch2->_parent = copy.get();
      copy->_children.push_back(std::move(ch2));
    }
    return copy;
  }

  // Gives the tree its owner and scene but does not refresh it; the caller does that once the
  // placement is final.
  static GameObject* Place(std::unique_ptr<GameObject> copy, Transform* parent) {
    GameObject* raw = copy.get();
    if (parent) {
      GameObject* p = &parent->gameObject();
      raw->_parent = p;
      p->_children.push_back(std::move(copy));
      raw->SetSceneRecursive(p->_scene);
    } else {
      Scene* scene = SceneManager::CreationScene();
      scene->_roots.push_back(std::move(copy));
      raw->SetSceneRecursive(scene);
    }
    return raw;
  }

  static GameObject* Instantiate(const GameObject& source, Transform* parent, bool worldStays,
                                 const Object* lookup, Object** found) {
    std::unique_ptr<GameObject> copy;
    {
      CloneContext ctx;
      copy = CloneTree(source, ctx);
      // Has to wait for the full tree, since a handle in an early component may point to an object
      // copied later.
      ctx.Remap();
      if (lookup && found) *found = ctx.Lookup(lookup);
    }
    GameObject* raw = Place(std::move(copy), parent);
    // Under a parent without `worldStays`, the copied local values stand. With no rotation or
    // scaling, a source at local x 1 under a parent at 10 lands at 6 under a new parent at 5, but
    // at 11 with `worldStays` or no parent.
    if (!parent || worldStays) {
      raw->_transform.SetPosition(source._transform.position());
      raw->_transform.SetRotation(source._transform.rotation());
    }
    raw->RefreshActive();
    return raw;
  }

  static GameObject* InstantiateAt(const GameObject& source, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
    // Placed before waking, so that wake sees the final placement.
    GameObject* copy;
    {
      CloneContext ctx;
      std::unique_ptr<GameObject> tree = CloneTree(source, ctx);
      ctx.Remap();
      copy = Place(std::move(tree), parent);
    }
    copy->_transform.SetPosition(position);
    copy->_transform.SetRotation(rotation);
    copy->RefreshActive();
    return copy;
  }

  static void MoveToScene(GameObject* object, Scene* scene) {
    // Detaching comes before the scene change, because a root is looked up in the list of the
    // scene that `_scene` still names.
    std::unique_ptr<GameObject> self = object->DetachFromOwner();
    if (!self) return;
    scene->_roots.push_back(std::move(self));
    object->SetSceneRecursive(scene);
  }
};

GameObject* Instantiate(const GameObject& source, Transform* parent, bool worldPositionStays) {
  return ObjectOps::Instantiate(source, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return ObjectOps::InstantiateAt(source, position, rotation, parent);
}

Component* InstantiateComponent(const Component& source, Transform* parent) {
  Object* found = nullptr;
  // The copy may wake inside this call, before the caller receives the component.
  ObjectOps::Instantiate(source.gameObject(), parent, false, &source, &found);
  return static_cast<Component*>(found);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + object->name);
    return;
  }
  Scene* persistent = SceneManager::PersistentScene();
  if (object->scene() == persistent) return;
  ObjectOps::MoveToScene(object, persistent);
}

// Lists a parent before its children. Without `includeInactive`, an inactive object hides its
// whole subtree, whose members cannot be active either.
static void Collect(GameObject* g, bool includeInactive, std::vector<GameObject*>& out) {
  if (!includeInactive && !g->activeInHierarchy()) return;
  out.push_back(g);
  for (auto& ch : g->children()) Collect(ch.get(), includeInactive, out);
}

std::vector<GameObject*> AllGameObjects(bool includeInactive) {
  std::vector<GameObject*> out;
  std::vector<Scene*> scenes;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
  // Added last, so objects kept across loads come after those of the other scenes, and Find
  // prefers a match in the latter.
  scenes.push_back(SceneManager::PersistentScene());
  for (Scene* s : scenes) {
    if (!s || !s->isLoaded()) continue;
    for (auto& r : s->_roots) Collect(r.get(), includeInactive, out);
  }
  return out;
}

}  // namespace engine
