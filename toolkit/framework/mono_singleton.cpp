#include "toolkit/framework/mono_singleton.h"

#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {
namespace {

void HookReset() {
  // A reset engine is no longer quitting.
  static bool hooked = [] {
    OnEngineReset([] { MonoSingletonBase::quit = false; });
    return true;
  }();
  (void)hooked;
}

}  // namespace

MonoSingletonBase::MonoSingletonBase() { HookReset(); }

MonoSingletonBase::MonoSingletonBase(const MonoSingletonBase& other) : Component(other), env(other.env) { HookReset(); }

}  // namespace vardeno::tools
