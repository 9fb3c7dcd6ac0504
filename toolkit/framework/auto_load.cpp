/*
 * Rebuilds the template path list from JSON; a missing or non-array "resources" leaves it empty,
 * and non-string entries are dropped.
 */
#include "toolkit/framework/auto_load.h"

#include <nlohmann/json.hpp>

namespace vardeno::tools {

void AutoLoad::ReadData(const nlohmann::json& data) {
  resources.clear();
  if (auto it = data.find("resources"); it != data.end() && it->is_array())
    for (const auto& r : *it)
      if (r.is_string()) resources.push_back(r.get<std::string>());
}

}  // namespace vardeno::tools
