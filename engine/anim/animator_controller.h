#pragma once
// The animator controller data asset: parameters with defaults, layers of states that play
// clips, and transitions between states (from a state or from any state) with conditions
// on parameters, exit times and durations. Read from JSON (format in engine/anim/README.md)
// or built in code, then Resolve()d.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"

namespace engine {

// Codes follow the host engine's.
enum class EAnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class EAnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorControllerParameter {
  std::string name;
  EAnimatorControllerParameterType type = EAnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  int nameHash = 0;
};

struct AnimatorCondition {
  EAnimatorConditionMode mode = EAnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
  int parameterIndex = -1;  // filled by Resolve
};

struct AnimatorStateTransition {
  std::string name;
  std::string destinationStateName;
  bool hasExitTime = false;
  // Normalised time of the source state: below 1 it is checked on every loop (at k + exitTime),
  // from 1 up once, at that time.
  float exitTime = 0.75f;
  // Seconds when hasFixedDuration, else a fraction of the source state's length.
  float duration = 0;
  bool hasFixedDuration = true;
  // Normalised time at which the destination starts.
  float offset = 0;
  // Any-state transitions only: whether it may restart the state already playing.
  bool canTransitionToSelf = true;
  std::vector<AnimatorCondition> conditions;

  int destinationState = -1;  // filled by Resolve
  int nameHash = 0;           // hash of name
};

struct AnimatorState {
  std::string name;
  std::string tag;
  float speed = 1;
  // Multiplies speed by this float parameter's value when set.
  std::string speedParameter;
  bool loop = false;
  Ref<AnimationClip> motion;
  std::vector<AnimatorStateTransition> transitions;

  // Filled by Resolve.
  int nameHash = 0;      // short name
  int fullPathHash = 0;  // "Layer.State"
  int tagHash = 0;
  int speedParameterIndex = -1;
};

struct AnimatorControllerLayer {
  std::string name = "Base Layer";
  float defaultWeight = 1;
  std::string defaultStateName;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;

  int defaultState = 0;  // filled by Resolve
};

class AnimatorController : public Asset {
  ENGINE_ASSET(AnimatorController)

  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  // JSON form; throws std::runtime_error on malformed data or unknown names.
  void Read(const nlohmann::json& data) override;
  // Reports malformed data through the log and gives none.
  static std::unique_ptr<AnimatorController> FromJson(const nlohmann::json& data, std::string name = "");
  static std::unique_ptr<AnimatorController> FromJsonText(std::string_view text, std::string name = "");
  static std::unique_ptr<AnimatorController> LoadFile(const std::string& filePath);

  // Builders for code-made controllers; call Resolve() when done.
  AnimatorControllerParameter& AddParameter(std::string name, EAnimatorControllerParameterType type);
  AnimatorState& AddState(std::string name, AnimationClip* clip = nullptr, int layer = 0);
  AnimatorStateTransition& AddTransition(std::string fromState, std::string toState, int layer = 0);
  AnimatorStateTransition& AddAnyStateTransition(std::string toState, int layer = 0);
  // Keeps a clip alive as long as the controller.
  AnimationClip* AdoptClip(std::unique_ptr<AnimationClip> clip);

  // Computes hashes and resolves state and parameter names; throws std::runtime_error on
  // a name that does not exist. Gives at least one layer.
  void Resolve();

  int FindParameter(std::string_view name) const;
  int FindParameterByHash(int hash) const;
  // A state by short name, "Layer.State" path, or either hash; -1 when none.
  int FindState(int layer, std::string_view name) const;
  int FindStateByHash(int layer, int hash) const;
  int FindLayer(std::string_view name) const;
  std::vector<AnimationClip*> animationClips() const;

 private:
  std::vector<std::unique_ptr<AnimationClip>> _ownedClips;
};

}  // namespace engine
