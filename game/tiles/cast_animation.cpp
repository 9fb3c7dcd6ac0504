#include "game/tiles/cast_animation.h"

#include <map>
#include <set>
#include <string>

#include "engine/core/game_object.h"

namespace vardeno::brookmere::cast {

namespace {
// Parameters kept per object until the engine's animator component is in place.
struct Params {
  std::set<std::string, std::less<>> triggers;
  std::map<std::string, bool, std::less<>> bools;
};
std::map<uint64_t, Params>& All() {
  static std::map<uint64_t, Params> m;
  return m;
}
}  // namespace

void SetTrigger(engine::GameObject& c, std::string_view trigger) { All()[c.InstanceId()].triggers.emplace(trigger); }
void ResetTrigger(engine::GameObject& c, std::string_view trigger) {
  auto& t = All()[c.InstanceId()].triggers;
  if (auto it = t.find(trigger); it != t.end()) t.erase(it);
}
void SetBool(engine::GameObject& c, std::string_view name, bool value) {
  All()[c.InstanceId()].bools[std::string(name)] = value;
}
bool GetBool(const engine::GameObject& c, std::string_view name) {
  auto it = All().find(c.InstanceId());
  if (it == All().end()) return false;
  auto b = it->second.bools.find(name);
  return b != it->second.bools.end() && b->second;
}
bool IsTriggerSet(const engine::GameObject& c, std::string_view trigger) {
  auto it = All().find(c.InstanceId());
  return it != All().end() && it->second.triggers.count(trigger) > 0;
}
float CurrentStateLength(const engine::GameObject&) { return 0; }
void Rebind(engine::GameObject& c) { All().erase(c.InstanceId()); }
void PlayParticles(engine::GameObject&) {}

}  // namespace vardeno::brookmere::cast
