/*
 * Playing a container fires its animation triggers and events, then hands its selectors to a new
 * player that fires them and lives as long as the longest one. Pause, resume and abort on the
 * player are passed on to those selectors.
 */
#include "toolkit/framework/interaction_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "toolkit/framework/interactable_prefab.h"

namespace vardeno::tools {

// Keeps the maximum, with -1 (endless) beating everything: offers of 2, 5, -1 and 9 leave -1.
void InteractionPlayer::Offer(float value) {
  if (value == -1) lifetime = -1;
  else if (lifetime != -1 && value > lifetime) lifetime = value;
}

void InteractionPlayer::Hold() {
  loop = false;
  lifetime = 0;
  for (Selector& s : elements) {
    s.Fire();
    // For a selector that leads to another InteractionController only the delay counts, not its
    // lifetime.
    if (!dynamic_cast<InteractionController*>(s.GetController())) Offer(s.GetLifetime());
    Offer(s.GetDelay());
  }
  // Endlessness moves into the loop flag, which stops both the countdown and the release
  // condition.
  if (lifetime == -1) {
    loop = true;
    lifetime = 0;
  }
  PlayerOf::Hold();
}

void InteractionPlayer::Updating() {
  if (!pause && !loop) lifetime -= engine::Time::deltaTime();
}

void InteractionPlayer::Releasing() {
  // After a natural end the selectors are left alone; only an abort reaches them.
  if (!abort) return;
  for (Selector& s : elements) s.Abort();
}

void InteractionPlayer::Pausing() {
  for (Selector& s : elements) s.Pause();
}

void InteractionPlayer::Resuming() {
  for (Selector& s : elements) s.Resume();
}

std::shared_ptr<InteractionPlayer> InteractionContainer::Play(engine::Transform& target) {
  (void)target;
  if (Controller* owner = reference.Get(); owner && fireEnabled && !owner->gameObject().activeInHierarchy())
    return nullptr;
  for (AnimationTrigger& t : triggers) t.Play();
  events.Invoke();
  auto player = std::make_shared<InteractionPlayer>();
  // The player drives these very selectors: aliases share their countdown and pause flag.
  for (Selector& s : selectors) player->elements.push_back(s.Alias());
  player->Hold();
  return player;
}

void InteractionController::Awake() {
  ControllerOf::Awake();
  if (InteractablePrefab* prefabs = InteractablePrefab::GetDefaultData()) prefabs->Register(this);
}

void InteractionController::OnDestroy() {
  if (InteractablePrefab* prefabs = InteractablePrefab::GetDefaultData()) prefabs->Unregister(this);
}

}  // namespace vardeno::tools
