/*
 * Connects a component with its game object, the world's lists and the routine scheduler. Changes
 * of the enabled flag are handed to World. The destructor withdraws the component wherever it is
 * still registered, so that no list keeps a dangling pointer.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() {
  if (_routineCount > 0) Engine::Instance().routines().StopOwnedBy(this);
  if (_slot >= 0) World::Deactivate(this);
  if (_startQueued) World::Unqueue(this);
}

Transform& Component::transform() const { return _gameObject->transform(); }

const std::string& Component::name() const { return _gameObject->name; }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again must not reach World, which is told of real changes only.
  if (_enabled == enabled) return;
  _enabled = enabled;
  World::EnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  // The object is null until the component is attached, so it is tested before use.
  return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!_gameObject || !_gameObject->activeInHierarchy()) {
    // The host refuses to start routines on inactive objects.
    return {};
  }
  return Engine::Instance().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
  handle.Stop();
  // Reset so that the caller's handle no longer refers to the stopped routine.
  handle = {};
}

void Component::StopAllRoutines() {
  if (_routineCount > 0) Engine::Instance().routines().StopOwnedBy(this);
}

}  // namespace engine
