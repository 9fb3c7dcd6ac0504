#pragma once
// Data assets listing singleton templates: a component singleton that no loaded scene holds
// is made from the first template that carries it.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "toolkit/framework/managed_environment.h"
#include "toolkit/framework/scriptable_override.h"

namespace vardeno::tools {

class AutoLoad : public ScriptableOverride<AutoLoad> {
  ENGINE_ASSET(AutoLoad)
 public:
  // Template paths (engine::Resources::LoadTemplate) of MonoSingletonBase templates.
  std::vector<std::string> resources;

  void Init() override {}

  // Side-loads the first template of the first asset that carries a T; none when no asset has one.
  template <class T>
  static T* GetItem();
  // Copies the template at the world origin and registers the copy's T in the current
  // environment before it wakes; none for a missing template.
  template <class T>
  static T* SideLoad(engine::GameObject* prefab);

 protected:
  void ReadData(const nlohmann::json& data) override;
};

template <class T>
T* AutoLoad::GetItem() {
  for (AutoLoad* asset : GetDatas())
    for (const std::string& path : asset->resources) {
      engine::GameObject* prefab = engine::Resources::LoadTemplate(path);
      if (prefab && prefab->GetComponent<T>()) return SideLoad<T>(prefab);
    }
  return nullptr;
}

template <class T>
T* AutoLoad::SideLoad(engine::GameObject* prefab) {
  if (!prefab) return nullptr;
  bool wasActive = prefab->activeSelf();
  prefab->SetActive(false);
  engine::GameObject* copy = engine::Instantiate(*prefab, engine::Vector3(0, 0, 0), engine::Quaternion(1, 0, 0, 0));
  T* item = copy->GetComponent<T>();
  if (!item) {
    prefab->SetActive(wasActive);
    engine::DestroyImmediate(copy);
    engine::Log::Error("Failed to instantiate Object " + prefab->name + " (GameObject)");
    return nullptr;
  }
  const TypeKey key = TypeKey::Of<T>();
  ManagedEnvironment::Instance().Set(key, static_cast<IEnvironmentObject*>(item));
  copy->name = "[SINGLETON]" + key.name;
  prefab->SetActive(wasActive);
  copy->SetActive(wasActive);
  return item;
}

}  // namespace vardeno::tools
