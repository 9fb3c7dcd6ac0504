#include "toolkit/framework/scriptable_override.h"

#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {

std::map<std::type_index, std::vector<engine::Ref<ScriptableOverrideBase>>>& ScriptableOverrideBase::Cache() {
  static auto* cache = [] {
    auto* c = new std::map<std::type_index, std::vector<engine::Ref<ScriptableOverrideBase>>>();
    OnEngineReset([c] { c->clear(); });
    return c;
  }();
  return *cache;
}

}  // namespace vardeno::tools
