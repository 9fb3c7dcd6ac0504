#pragma once
// Families of data assets loaded from the resource folder named like their type, with one
// of them marked as the default.
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/resources.h"
#include "toolkit/framework/guid.h"

namespace vardeno::tools {

class ScriptableOverrideBase : public engine::Asset {
 public:
  // Called once per asset, when its family is first loaded.
  virtual void Init() = 0;

 protected:
  // Loaded assets per family.
  static std::map<std::type_index, std::vector<engine::Ref<ScriptableOverrideBase>>>& Cache();
  // Reads the fields every family shares: "IsDefault", "GUID" and "id".
  static void ReadShared(const nlohmann::json& data, bool& isDefault, std::string& guid, std::string& id);
};

template <class T>
class ScriptableOverride : public ScriptableOverrideBase {
 public:
  bool IsDefault() const { return _isDefault; }
  void SetIsDefault(bool value) { _isDefault = value; }
  const std::string& GUID() const { return _guid; }
  std::string id;

  // Every asset of the family, loaded and initialised the first time.
  static std::vector<T*> GetDatas();
  // The asset marked as default: the first marked one, else the first one (then marked).
  static T* GetDefaultData();
  void InitGUID() {
    if (_guid.empty()) _guid = NewGuidText();
  }

  // Reads "IsDefault", "GUID" and "id", then the family's own fields.
  void Read(const nlohmann::json& data) final {
    ReadShared(data, _isDefault, _guid, id);
    ReadData(data);
  }

 protected:
  virtual void ReadData(const nlohmann::json& data) { (void)data; }

 private:
  bool _isDefault = false;
  std::string _guid;
  static inline engine::Ref<T> _default;
};

template <class T>
std::vector<T*> ScriptableOverride<T>::GetDatas() {
  auto& cache = Cache();
  auto it = cache.find(std::type_index(typeid(T)));
  bool stale = it == cache.end();
  if (!stale)
    for (auto& r : it->second)
      if (!r) stale = true;  // the store was emptied since: load again
  if (stale) {
    std::vector<engine::Ref<ScriptableOverrideBase>> loaded;
    for (T* asset : engine::Resources::LoadAll<T>(T::TYPE_NAME)) {
      asset->Init();
      loaded.emplace_back(asset);
    }
    it = cache.insert_or_assign(std::type_index(typeid(T)), std::move(loaded)).first;
  }
  std::vector<T*> out;
  for (auto& r : it->second) out.push_back(static_cast<T*>(r.Get()));
  return out;
}

template <class T>
T* ScriptableOverride<T>::GetDefaultData() {
  if (T* current = _default.Get(); current && current->IsDefault()) return current;
  std::vector<T*> datas = GetDatas();
  T* chosen = nullptr;
  for (T* d : datas) {
    if (!d->IsDefault()) continue;
    if (!chosen) chosen = d;
    else d->SetIsDefault(false);
  }
  if (!chosen && !datas.empty()) {
    chosen = datas.front();
    chosen->SetIsDefault(true);
  }
  _default = chosen;
  return chosen;
}

}  // namespace vardeno::tools
