#pragma once
// The cast's animation controller as the tiles and the walk use it: triggers, bools, the
// current state's length and a full reset. One place that knows the engine's animator.
#include <string_view>

namespace engine {
class GameObject;
}

namespace vardeno::brookmere::cast {

void SetTrigger(engine::GameObject& character, std::string_view trigger);
void ResetTrigger(engine::GameObject& character, std::string_view trigger);
void SetBool(engine::GameObject& character, std::string_view name, bool value);
bool GetBool(const engine::GameObject& character, std::string_view name);
// Whether the trigger is set and not yet consumed.
bool IsTriggerSet(const engine::GameObject& character, std::string_view trigger);
float CurrentStateLength(const engine::GameObject& character);
// Whether the character stands in one of its idle loops ("Idle", "IdleCarry"), not leaving it.
bool InIdleLoop(const engine::GameObject& character);
// Every parameter back to its default, the controller back to its default state.
void Rebind(engine::GameObject& character);
// Plays every particle system on or under the object.
void PlayParticles(engine::GameObject& object);

}  // namespace vardeno::brookmere::cast
