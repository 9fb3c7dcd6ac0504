/*
 * Keeps, for each template name, a list of the live controllers whose object bears that name. The
 * names come from templates loaded by path; controllers enter and leave through Register and
 * Unregister, and other code asks for them by name. Registration and the queries on the map first
 * check that its keys still fit the templates. A rebuild starts from empty lists, so earlier
 * registrations are not carried over.
 */
#include "toolkit/framework/interactable_prefab.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "toolkit/framework/interaction_controller.h"

namespace vardeno::tools {

void InteractablePrefab::ReadData(const nlohmann::json& data) {
  prefabs.clear();
  if (auto it = data.find("prefabs"); it != data.end() && it->is_array())
    for (const auto& p : *it)
      if (p.is_string()) prefabs.push_back(p.get<std::string>());
}

// Paths that do not load, or whose template has no InteractionController, are skipped, so the
// result can be shorter than prefabs.
std::vector<engine::GameObject*> InteractablePrefab::Templates() const {
  std::vector<engine::GameObject*> out;
  for (const std::string& path : prefabs)
    if (engine::GameObject* g = engine::Resources::LoadTemplate(path); g && g->GetComponent<InteractionController>())
      out.push_back(g);
  return out;
}

void InteractablePrefab::Init() {
  keyValuePairs.clear();
  for (engine::GameObject* t : Templates()) keyValuePairs.try_emplace(t->name);
  _initialised = true;
}

void InteractablePrefab::Upkeep() {
  // Compared with the distinct names, so that two templates of one name do not clear the lists
  // at every call.
  std::set<std::string> names;
  // Templates named Door, Door and Lamp give two distinct names, which matches the two keys Init
  // makes.
  for (engine::GameObject* t : Templates()) names.insert(t->name);
  if (!_initialised || keyValuePairs.size() != names.size()) Init();
}

void InteractablePrefab::Register(InteractionController* controller) {
  if (!controller) return;
  Upkeep();
  auto it = keyValuePairs.find(controller->gameObject().name);
  // An object whose name is not a template name is ignored.
  if (it == keyValuePairs.end()) return;
  for (auto& r : it->second)
    if (r.Get() == controller) return;
  it->second.emplace_back(controller);
}

void InteractablePrefab::Unregister(InteractionController* controller) {
  if (!controller) return;
  auto it = keyValuePairs.find(controller->gameObject().name);
  if (it == keyValuePairs.end()) return;
  // Destroyed controllers are swept out on the same pass.
  std::erase_if(it->second, [controller](const engine::Ref<InteractionController>& r) {
    return r.Get() == controller || !r;
  });
}

std::string InteractablePrefab::GetName(const InteractionController* controller) {
  // The cast picks the other overload; without it this function would call itself forever.
  return GetName(static_cast<const Controller*>(controller));
}

std::string InteractablePrefab::GetName(const Controller* controller) {
  if (!controller) return "";
  Upkeep();
  const std::string& name = controller->gameObject().name;
  return keyValuePairs.count(name) ? name : "";
}

std::vector<engine::Ref<InteractionController>> InteractablePrefab::GetTriggerInteraction(const std::string& name) {
  Upkeep();
  auto it = keyValuePairs.find(name);
  if (it == keyValuePairs.end()) return {};
  std::erase_if(it->second, [](const engine::Ref<InteractionController>& r) { return !r; });
  // Returned by value, so the caller's loop is unaffected if controllers register or unregister
  // meanwhile.
  return it->second;
}

// Gives the component on the template itself, not on a live copy; the first match in path order
// wins.
InteractionController* InteractablePrefab::GetPrefabInteraction(const std::string& name) {
  for (engine::GameObject* t : Templates())
    if (t->name == name) return t->GetComponent<InteractionController>();
  return nullptr;
}

std::vector<std::string> InteractablePrefab::GetNames() {
  Upkeep();
  std::vector<std::string> out;
  for (auto& [name, list] : keyValuePairs) out.push_back(name);
  return out;
}

}  // namespace vardeno::tools
