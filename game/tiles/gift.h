#pragma once
// The gift of a won level: Gift flies the island's gift to the middle of the screen, then the
// overlay's Gift_UI is tapped until it opens; the costume piece inside flies into the
// inventory button, which lights up.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "toolkit/audio/sound_emitter.h"
#include "toolkit/motion/animation_minified.h"

namespace engine {
class Sprite;
}

namespace vardeno::brookmere {

class Gift : public engine::Component {
  ENGINE_COMPONENT(Gift)

  float giftToUISpeedCoef = 2;

  // The flight towards the screen's middle (screenCenter's y is the grid's height), then the
  // overlay until the child has opened the gift and closed the inventory.
  engine::Routine WaitForGiftAnimation(engine::Vector3 screenCenter, std::shared_ptr<engine::Sprite> item);
};

class Gift_UI : public engine::Component {
  ENGINE_COMPONENT(Gift_UI)

  std::vector<engine::Ref<engine::ParticleSystem>> particlesOnActivation;
  std::vector<engine::Ref<engine::ParticleSystem>> particlesOnTouch;
  std::vector<engine::Ref<engine::ParticleSystem>> particlesOnEnd;
  engine::Ref<engine::GameObject> Btn_inventory;
  // The gift's looks, one per tap; the first shows at the start.
  std::vector<engine::Ref<engine::GameObject>> States;
  engine::Ref<engine::Image> item;
  // Shakes the gift while it waits to be opened: the clip WOBBLE_IDLE over and over, and
  // WOBBLE_TOUCH on every tap (may be none).
  engine::Ref<vardeno::tools::AnimationMinifiedController> wobble;
  static inline const std::string WOBBLE_IDLE = "Idle";
  static inline const std::string WOBBLE_TOUCH = "Touch";
  int32_t interractions() const { return _interractions; }

  void SetItem(std::shared_ptr<engine::Sprite> sprite);
  // One tap (bound to the gift's button).
  void TouchGift();

  // Runs once when first shown: remembers the gift's pose at rest.
  void Awake() override;
  // Runs every time the overlay's gift is shown: counts from the first look again.
  void OnEnable() override;
  // Runs every frame while shown: an unopened gift that is not shaking shakes again; an open
  // one whose last shake has ended stands at rest.
  void Update() override;
  // Runs whenever the gift is hidden: it stops shaking, back at rest.
  void OnDisable() override;

 private:
  engine::Routine InventoryAnimation();
  void Burst(const std::vector<engine::Ref<engine::ParticleSystem>>& systems);
  void Sound(const char* name);

  engine::Ref<engine::Button> _button;
  engine::Ref<vardeno::tools::SoundEmitter> _soundEmitter;
  int32_t _interractions = 0;
  engine::Vector3 _restAngles{0, 0, 0};
  engine::Vector3 _restScale{1, 1, 1};
  bool _atRest = true;
};

}  // namespace vardeno::brookmere
