/*
 * Collects reset callbacks and hooks the engine's reset signal once, at the first registration; a
 * reset then runs them in the order they were added.
 */
#include "toolkit/framework/engine_reset.h"

#include <mutex>
#include <vector>

#include "engine/core/engine.h"

namespace vardeno::tools {
namespace {

struct ResetList {
  std::mutex mutex;
  std::vector<std::function<void()>> calls;
  bool subscribed = false;
};

ResetList& List() {
  static ResetList* list = new ResetList();  // outlives static teardown, like the engine
  return *list;
}

}  // namespace

void OnEngineReset(std::function<void()> fn) {
  ResetList& l = List();
  std::lock_guard lock(l.mutex);
  l.calls.push_back(std::move(fn));
  if (l.subscribed) return;
  l.subscribed = true;
  engine::Engine::Instance().resetting().Add([] {
    std::vector<std::function<void()>> calls;
    {
      // The calls run from a copy with the lock released, so a callback may itself register
      // another without deadlock.
      std::lock_guard inner(List().mutex);
      calls = List().calls;
    }
    for (auto& c : calls) c();
  });
}

}  // namespace vardeno::tools
