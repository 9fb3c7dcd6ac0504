#include "engine/core/object.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
thread_local CloneContext* g_cloneContext = nullptr;
}  // namespace

Object::Object() : _life(std::make_shared<LifeToken>()), _instanceId(g_nextInstanceId++) { _life->object = this; }

Object::Object(const Object&) : Object() {}

Object::~Object() { _life->object = nullptr; }

CloneContext* CloneContext::Current() { return g_cloneContext; }

CloneContext::CloneContext() : _previous(g_cloneContext) { g_cloneContext = this; }

CloneContext::~CloneContext() { g_cloneContext = _previous; }

void CloneContext::Untrack(void* ref) {
  // Handles that die during the copy (temporaries) must not be remapped later.
  for (auto& t : _refs)
    if (t.ref == ref) t.ref = nullptr;
}

void CloneContext::Remap() {
  // Remapping assigns to the handles; stop tracking while it runs.
  g_cloneContext = _previous;
  for (auto& t : _refs)
    if (t.ref) t.fn(t.ref, _map);
  _refs.clear();
  g_cloneContext = this;
}

}  // namespace engine
