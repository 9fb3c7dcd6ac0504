/*
 * Keeps one process-wide table of loaded assets, keyed by family type and emptied on engine reset,
 * and reads the JSON fields that families share.
 */
#include "toolkit/framework/scriptable_override.h"

#include <nlohmann/json.hpp>

#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {

std::map<std::type_index, std::vector<engine::Ref<ScriptableOverrideBase>>>& ScriptableOverrideBase::Cache() {
  // Allocated once and not deleted here, so the pointer captured by the reset callback stays
  // valid.
  static auto* cache = [] {
    auto* c = new std::map<std::type_index, std::vector<engine::Ref<ScriptableOverrideBase>>>();
    OnEngineReset([c] { c->clear(); });
    return c;
  }();
  return *cache;
}

void ScriptableOverrideBase::ReadShared(const nlohmann::json& data, bool& isDefault, std::string& guid,
                                        std::string& id) {
  isDefault = data.value("IsDefault", false);
  guid = data.value("GUID", std::string());
  id = data.value("id", std::string());
}

}  // namespace vardeno::tools
