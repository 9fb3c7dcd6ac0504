#include "engine/core/object.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <vector>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
thread_local CloneContext* g_cloneContext = nullptr;

// The lists of the last finished copy, lent to the next one: a level instantiates thousands
// of pieces, and their bookkeeping then costs no allocation after the first.
template <class T>
std::vector<T>& SpareList() {
  thread_local std::vector<T> spare;
  return spare;
}

template <class T>
void Borrow(std::vector<T>& list) {
  list.swap(SpareList<T>());
  // Room for the usual prefab (an object or two with their parts) without growing.
  if (list.capacity() < 16) list.reserve(16);
}

template <class T>
void GiveBack(std::vector<T>& list) {
  list.clear();
  std::vector<T>& spare = SpareList<T>();
  if (spare.capacity() < list.capacity()) spare.swap(list);
}
}  // namespace

Object::Object() : _instanceId(g_nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  if (_life) _life->object = nullptr;
}

void Object::MakeLife() const {
  _life = std::make_shared<LifeToken>();
  _life->object = const_cast<Object*>(this);
}

CloneContext* CloneContext::Current() { return g_cloneContext; }

CloneContext::CloneContext() : _previous(g_cloneContext) {
  Borrow(_map);
  Borrow(_refs);
  g_cloneContext = this;
}

CloneContext::~CloneContext() {
  g_cloneContext = _previous;
  GiveBack(_map);
  GiveBack(_refs);
}

void CloneContext::Untrack(void* ref) {
  // Handles that die during the copy (temporaries) must not be remapped later.
  for (auto& t : _refs)
    if (t.ref == ref) t.ref = nullptr;
}

Object* CloneContext::Lookup(const Object* source) const {
  if (!_sorted) {
    // Stable, so that an object mapped twice reads as its last copy.
    std::stable_sort(_map.begin(), _map.end(), [](const Copy& a, const Copy& b) { return std::less<const Object*>()(a.source, b.source); });
    _sorted = true;
  }
  auto after = std::upper_bound(_map.begin(), _map.end(), source,
                                [](const Object* s, const Copy& c) { return std::less<const Object*>()(s, c.source); });
  if (after == _map.begin() || std::prev(after)->source != source) return nullptr;
  return std::prev(after)->copy;
}

void CloneContext::Remap() {
  // Remapping assigns to the handles; stop tracking while it runs.
  g_cloneContext = _previous;
  for (auto& t : _refs)
    if (t.ref) t.fn(t.ref, *this);
  _refs.clear();
  g_cloneContext = this;
}

}  // namespace engine
