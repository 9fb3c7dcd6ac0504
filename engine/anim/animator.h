#pragma once
// Plays an animator controller on its object: holds the parameter values and the running
// state machine, advances at the frame's animation step (not while disabled or inactive),
// writes the clips' channels to the objects below and sends clip events as messages to
// the object's components. Parameter changes and Play take effect at the next advance.
#include <limits>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_playback.h"
#include "engine/anim/clip_sampler.h"
#include "engine/core/component.h"

namespace engine {

enum class EAnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

class Animator : public Component {
  ENGINE_COMPONENT(Animator)

  Ref<AnimatorController> runtimeAnimatorController;
  // Multiplies the frame time; 0 freezes, negative counts as 0.
  float speed = 1;
  EAnimatorUpdateMode updateMode = EAnimatorUpdateMode::Normal;
  // Off (the host's default): disabling or deactivating resets parameters and states.
  bool keepAnimatorStateOnDisable = false;
  bool fireEvents = true;

  static int StringToHash(std::string_view name);

  void SetController(AnimatorController* controller) { runtimeAnimatorController = controller; }
  bool isInitialized() const { return _playback.isBound(); }

  void SetTrigger(std::string_view name);
  void SetTrigger(int nameHash);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int nameHash);
  void SetBool(std::string_view name, bool value);
  void SetBool(int nameHash, bool value);
  void SetInteger(std::string_view name, int value);
  void SetInteger(int nameHash, int value);
  void SetFloat(std::string_view name, float value);
  void SetFloat(int nameHash, float value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int nameHash) const;
  int GetInteger(std::string_view name) const;
  int GetInteger(int nameHash) const;
  float GetFloat(std::string_view name) const;
  float GetFloat(int nameHash) const;

  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }
  AnimatorControllerParameter GetParameter(int index) const;

  // Every parameter back to its default, every layer back to its default state, at once.
  void Rebind();

  // layer -1: the first layer having the state. The default normalised time continues the
  // state when it is already playing and starts it from 0 otherwise.
  void Play(std::string_view stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  void Play(int stateNameHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
  bool HasState(int layer, int stateHash) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

  int layerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // One advance of deltaSeconds (before speed): the state machine, then the clips'
  // channels, then the events. The frame loop calls it; tools may too.
  void Advance(float deltaSeconds);

  // Runs when the object is first active: binds the controller.
  void Awake() override;
  // Runs when enabled and active: joins the animation step.
  void OnEnable() override;
  // Runs when disabled or deactivated: leaves the animation step, resets unless kept.
  void OnDisable() override;

 private:
  // Binds the playback to the controller field when it changed (or its asset is gone).
  void EnsureBound() const;
  int ParameterIndex(std::string_view name) const;
  int ParameterIndexByHash(int hash) const;
  void ReportMissing(std::string_view name) const;
  void ReportMissing(int hash) const;
  template <class Setter>
  void SetByName(std::string_view name, Setter&& set);
  template <class Setter>
  void SetByHash(int hash, Setter&& set);
  // Asks for the first state find(controller, layer) gives on the layer (or on any, from the
  // first, for layer -1); false when there is a controller and no layer has the state.
  template <class FindState>
  bool RequestPlay(int layer, float normalizedTime, FindState&& find);

  mutable AnimatorPlayback _playback;
  mutable Ref<AnimatorController> _bound;
  ClipBindingCache _bindings;
  std::vector<AnimatorPlayback::ClipSample> _samples;
};

}  // namespace engine
