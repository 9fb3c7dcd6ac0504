#pragma once
// Opaque ids chosen from a table of named GUIDs: a container's id, a speaker id.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "toolkit/framework/scriptable_override.h"

namespace vardeno::tools {

class GUIDs : public ScriptableOverride<GUIDs> {
  ENGINE_ASSET(GUIDs)
 public:
  struct GUID {
    std::string name;
    std::string id = NewGuidText();
  };
  std::vector<GUID> entries;
  std::string _defaultValue;

  void Init() override {}
  // The entry's name, or the empty string when the id is not in the table.
  std::string NameFromId(const std::string& id);
  const std::vector<std::string>& Names();
  const std::vector<std::string>& Ids();

 protected:
  void ReadData(const nlohmann::json& data) override;

 private:
  void Rebuild();
  std::vector<std::string> _names;
  std::vector<std::string> _ids;
  bool _built = false;
};

struct GUIDSelect {
  // The table to use; none for the default table.
  engine::Ref<GUIDs> data;
  std::string value;

  GUIDs* Table() const { return data ? data.Get() : GUIDs::GetDefaultData(); }
};

}  // namespace vardeno::tools
