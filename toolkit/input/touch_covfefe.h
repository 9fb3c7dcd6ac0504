#pragma once
// Decorations that react to a finger. TouchCovfefe is the wobble engine: damped oscillations
// of rotation, scale and position, each replayable at any time. ExtTouchCovfefe makes such an
// object touchable (through TouchEventManager, with 3D colliders): a press wobbles it, throws
// a puff of particles where the finger hit and plays a sound. OnTouch fires selectors on press
// and on the release of the same pointer.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/particles/particle_system.h"
#include "toolkit/audio/sound_emitter.h"
#include "toolkit/framework/selector.h"
#include "toolkit/input/touchable.h"

namespace vardeno::tools {

class TouchCovfefe : public engine::Component {
  ENGINE_COMPONENT(TouchCovfefe)
 public:
  enum class EMovement : int32_t { rotation = 0, scale = 1, translation = 2 };

  // One effect over `time` seconds with `movementQt` oscillations: a rotation starts at the
  // z angle valueMaxF and settles on the rest angle; a scale pulse swings towards valueMax and
  // back; a translation starts at valueMax (z at 0) and settles.
  struct Data {
    EMovement movement = EMovement::rotation;
    engine::Vector2 valueMax{1, 1};
    float valueMaxF = 0;
    float time = 1;
    int32_t movementQt = 1;
  };

  // 2.7^(-5p) * cos(10 q p^2): starts at 1, settles on 0 with a quickening oscillation.
  static float Bounce(float p, int q);
  // (1 - p) * sin(2 pi q p): starts and ends at 0, q swings of shrinking amplitude.
  static float Swing(float p, int q);

  std::vector<Data> effects;
  bool startOnAwake = false;

  void StartCase(int caseID);
  // Stops a running effect of the same movement first; effects of different movements run
  // together. The effect runs on the frame-task holder.
  void StartCase(const Data& data);
  // Back to the rest pose; running effects are not stopped.
  void Stop();
  // The effect applied t seconds in; from its time on, the rest pose.
  void Apply(const Data& data, float t);

  float initialOrientation() const { return _initialOrientation; }
  bool IsPlaying(EMovement movement) const;

  // Runs once, when first active: remembers the rest pose.
  void Awake() override;
  // Runs whenever the component becomes enabled and active: back to the rest pose.
  void OnEnable() override { Stop(); }

 private:
  engine::Routine Effect(Data data, std::shared_ptr<engine::LifeToken> life);

  float _initialOrientation = 0;
  engine::Vector3 _initialPosition{0, 0, 0};
  engine::Vector3 _initialScale{1, 1, 1};
  std::array<engine::RoutineHandle, 3> _routines;
};

class ExtTouchCovfefe : public TouchCovfefe, public ITouchable {
  ENGINE_COMPONENT(ExtTouchCovfefe)
 public:
  // Particle-effect templates; templates of the same name share one system in the scene.
  std::vector<engine::Ref<engine::ParticleSystem>> fx;
  // Defaults to the object's own emitter.
  engine::Ref<SoundEmitter> toPlay;

  // Always true; IdInterraction and setting Enabled are errors.
  int IdInterraction() const override;
  bool Enabled() const override { return true; }
  void Enabled(bool enabled) override;
  void OnPress(PointerData& data) override;

  // The shared particle systems, by template name.
  static const std::map<std::string, engine::Ref<engine::ParticleSystem>>& cachedFx() { return _fx; }

  // Runs once, before the first frame: takes the emitter, switches the touch layer to 3D
  // colliders, picks the wobble's first side at random and makes the particle systems.
  void Start() override;
  // Runs once on destruction: the shared particle cache goes.
  void OnDestroy() override;

 private:
  static inline int _levelID = -1;
  static inline bool _hasCache = false;
  static inline std::map<std::string, engine::Ref<engine::ParticleSystem>> _fx;
};

class OnTouch : public engine::Component, public ITouchableAndRelease {
  ENGINE_COMPONENT(OnTouch)
 public:
  std::vector<Selector> onPress;
  std::vector<Selector> onRelease;

  int IdInterraction() const override { return _idInterraction; }
  bool Enabled() const override { return _enabledTouch; }
  void Enabled(bool enabled) override { _enabledTouch = enabled; }
  // Remembers the pointer and fires onPress.
  void OnPress(PointerData& data) override;
  // Any release ends the listening; only the release of the pressing pointer fires onRelease.
  void OnRelease(PointerData& data) override;

 private:
  int _idInterraction = 0;
  bool _enabledTouch = true;
};

}  // namespace vardeno::tools
