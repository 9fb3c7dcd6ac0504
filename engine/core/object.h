#pragma once
// Base of everything a handle can point to (scene objects, components, data assets),
// and the handle itself: a Ref reads as none once its target is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;

// Shared between an object and every handle to it; cleared when the object dies.
struct LifeToken {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  // Copies carry no identity: a copy is a new object with its own life token.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }

  // A process-unique id, never reused.
  uint64_t InstanceId() const { return _instanceId; }
  // Made when first asked for (by the first handle): most parts of a big scene are never
  // pointed at by a handle and so cost no allocation for it. Handles are made on the main
  // thread.
  const std::shared_ptr<LifeToken>& Life() const {
    if (!_life) MakeLife();
    return _life;
  }
  virtual std::string TypeName() const { return "Object"; }

 private:
  void MakeLife() const;
  mutable std::shared_ptr<LifeToken> _life;
  uint64_t _instanceId;
};

// While a tree is being copied (instantiate), every handle copied into the new tree
// is remembered so it can be re-pointed at the copy of its target afterwards.
class CloneContext {
 public:
  using RemapFn = void (*)(void* ref, const CloneContext& context);

  static CloneContext* Current();
  CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  void Map(const Object* source, Object* copy) {
    _map.push_back({source, copy});
    _sorted = false;
  }
  // The copy of `source`, or nullptr when it is not in the copied tree.
  Object* Lookup(const Object* source) const;
  void Track(void* ref, RemapFn fn) { _refs.push_back({ref, fn}); }
  void Untrack(void* ref);
  // Re-points every tracked handle whose target was copied.
  void Remap();

 private:
  CloneContext* _previous;
  // A copied tree is small and every object of it is mapped once: a flat list, sorted on the
  // first lookup, costs one allocation where a hash map costs one per object.
  struct Copy {
    const Object* source;
    Object* copy;
  };
  mutable std::vector<Copy> _map;
  mutable bool _sorted = true;
  struct Tracked {
    void* ref;
    RemapFn fn;
  };
  std::vector<Tracked> _refs;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }
  Ref(const Ref& other) : _ptr(other._ptr), _life(other._life) { TrackIfCloning(); }
  Ref(Ref&& other) noexcept : _ptr(other._ptr), _life(std::move(other._life)) {
    other._ptr = nullptr;
    TrackIfCloning();
  }
  Ref& operator=(const Ref& other) {
    _ptr = other._ptr;
    _life = other._life;
    TrackIfCloning();
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    _ptr = other._ptr;
    _life = std::move(other._life);
    other._ptr = nullptr;
    TrackIfCloning();
    return *this;
  }
  Ref& operator=(T* target) {
    Reset(target);
    return *this;
  }
  ~Ref() {
    if (CloneContext* c = CloneContext::Current()) c->Untrack(this);
  }

  // The target, or nullptr once it is destroyed.
  T* Get() const { return (_life && _life->object) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  void Reset(T* target) {
    _ptr = target;
    _life = target ? static_cast<const Object*>(target)->Life() : nullptr;
    TrackIfCloning();
  }
  void TrackIfCloning() {
    if (CloneContext* c = CloneContext::Current()) c->Track(this, &RemapThis);
  }
  static void RemapThis(void* self, const CloneContext& context) {
    Ref* r = static_cast<Ref*>(self);
    T* target = r->Get();
    if (!target) return;
    Object* found = context.Lookup(static_cast<const Object*>(target));
    if (!found) return;
    T* copy = dynamic_cast<T*>(found);
    if (!copy) return;
    r->_ptr = copy;
    r->_life = static_cast<const Object*>(copy)->Life();
  }

  T* _ptr = nullptr;
  std::shared_ptr<LifeToken> _life;
};

// True when the pointer is set and the object behind it is alive.
template <class T>
bool IsAlive(const Ref<T>& r) {
  return static_cast<bool>(r);
}

}  // namespace engine
