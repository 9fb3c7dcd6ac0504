/*
 * Loads a table of named ids from JSON and answers lookups from two parallel lists, where the same
 * index in both describes one entry. The lists are rebuilt on demand by whichever query comes
 * next.
 */
#include "toolkit/framework/guid_select.h"

#include <nlohmann/json.hpp>

namespace vardeno::tools {

void GUIDs::ReadData(const nlohmann::json& data) {
  entries.clear();
  if (auto it = data.find("entries"); it != data.end() && it->is_array())
    for (const auto& e : *it) entries.push_back({e.value("name", std::string()), e.value("id", std::string())});
  _defaultValue = data.value("_defaultValue", std::string());
  _built = false;
}

void GUIDs::Rebuild() {
  // Entries is public, so the size checks also catch entries added or removed since the last
  // build.
  if (_built && _names.size() == entries.size() && _ids.size() == entries.size()) return;
  _names.clear();
  _ids.clear();
  for (const GUID& g : entries) {
    _names.push_back(g.name);
    _ids.push_back(g.id);
  }
  _built = true;
}

const std::vector<std::string>& GUIDs::Names() {
  Rebuild();
  return _names;
}

const std::vector<std::string>& GUIDs::Ids() {
  Rebuild();
  return _ids;
}

// With duplicate ids the first entry wins.
std::string GUIDs::NameFromId(const std::string& id) {
  Rebuild();
  for (size_t i = 0; i < _ids.size(); ++i)
    if (_ids[i] == id) return _names[i];
  return "";
}

}  // namespace vardeno::tools
