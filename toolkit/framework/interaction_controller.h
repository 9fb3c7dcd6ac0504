#pragma once
// The controller whose containers fire animation triggers, nested selectors and editor-bound
// events, so that designers chain behaviour without code.
#include <memory>
#include <vector>

#include "toolkit/framework/controller.h"
#include "toolkit/framework/data_enum_animation.h"
#include "toolkit/framework/event_list.h"
#include "toolkit/framework/player.h"
#include "toolkit/framework/selector.h"

namespace vardeno::tools {

class InteractionPlayer : public PlayerOf<std::vector<Selector>> {
 public:
  bool loop = false;

  // Fires every selector and takes the longest of their lifetimes and delays; an endless one
  // makes the player loop until aborted.
  void Hold() override;
  float Lifetime() const override { return loop ? -1 : lifetime; }
  void Updating() override;
  bool ReleaseCondition() override { return !loop && lifetime <= 0; }
  void Releasing() override;
  void Pausing() override;
  void Resuming() override;

 private:
  void Offer(float value);
};

class InteractionContainer : public ContainerOf<InteractionPlayer> {
 public:
  // No player while the owning controller's object is inactive.
  bool fireEnabled = false;
  std::vector<AnimationTrigger> triggers;
  std::vector<Selector> selectors;
  EventList events;

  std::shared_ptr<InteractionPlayer> Play(engine::Transform& target) override;
};

class InteractionController : public ControllerOf<InteractionContainer, InteractionPlayer> {
  ENGINE_COMPONENT(InteractionController)
 public:
  // Runs once, when first active: registers under its object name with the default
  // InteractablePrefab when that name is one of its templates.
  void Awake() override;
  // Runs once on destruction: leaves the InteractablePrefab's list.
  void OnDestroy() override;
};

}  // namespace vardeno::tools
