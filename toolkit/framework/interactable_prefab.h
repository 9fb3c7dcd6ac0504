#pragma once
// The interaction templates whose live copies a global selector drives, by template name.
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "toolkit/framework/scriptable_override.h"

namespace vardeno::tools {

class Controller;
class InteractionController;

class InteractablePrefab : public ScriptableOverride<InteractablePrefab> {
  ENGINE_ASSET(InteractablePrefab)
 public:
  // Template paths (engine::Resources::LoadTemplate) of InteractionController templates.
  std::vector<std::string> prefabs;
  // Template name -> the live controllers whose object bears that name.
  std::map<std::string, std::vector<engine::Ref<InteractionController>>> keyValuePairs;

  // Clears the map and gives each template name an empty list.
  void Init() override;
  void Register(InteractionController* controller);
  void Unregister(InteractionController* controller);
  // The controller's object name when it is a template name, else "".
  std::string GetName(const InteractionController* controller);
  std::string GetName(const Controller* controller);
  // The live controllers of a template name, destroyed ones dropped first.
  std::vector<engine::Ref<InteractionController>> GetTriggerInteraction(const std::string& name);
  InteractionController* GetPrefabInteraction(const std::string& name);
  std::vector<std::string> GetNames();

 protected:
  void ReadData(const nlohmann::json& data) override;

 private:
  std::vector<engine::GameObject*> Templates() const;
  // Rebuilds the map when it does not match the templates any more.
  void Upkeep();
  bool _initialised = false;
};

}  // namespace vardeno::tools
