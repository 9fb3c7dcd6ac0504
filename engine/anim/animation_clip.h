#pragma once
// An animation clip: keyed channels on objects below the animated one (by a relative
// path of child names, "" for the object itself) and events at given times that call a
// named operation on the animated object's components.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"

namespace engine {

// What a legacy clip does at its end. Clamp is the host's name for Once.
enum class EWrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// Localrotation keys are Euler degrees (z, then x, then y); colour is the sprite renderer's.
enum class EClipProperty { LocalPosition = 0, LocalRotation, LocalScale, Sprite, Color, Active };

enum class EClipInterpolation { Linear = 0, Constant, Smooth };

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
};

struct ClipChannel {
  // A held key of a sprite (by resource name) or active channel.
  struct DiscreteKey {
    float time = 0;
    std::string sprite;
    bool active = false;
  };

  std::string path;
  EClipProperty property = EClipProperty::LocalPosition;
  // Vector and colour channels: one curve per animated component (x y z / r g b a);
  // bit i of componentMask says component i is animated, the others keep their value.
  std::array<AnimationCurve, 4> curves;
  uint8_t componentMask = 0;
  // Sprite and active channels, sorted by time.
  std::vector<DiscreteKey> discreteKeys;

  bool IsDiscrete() const { return property == EClipProperty::Sprite || property == EClipProperty::Active; }
  int componentCount() const { return property == EClipProperty::Color ? 4 : 3; }
  // The key in force at time (the first key before it).
  const DiscreteKey* DiscreteAt(float time) const;
  float lastTime() const;
};

class AnimationClip : public Asset {
  ENGINE_ASSET(AnimationClip)

  // Seconds; 0 means "as long as its last key or event" (see RecalculateLength).
  float length = 0;
  // Whether states playing it loop (an animator state may override it).
  bool loop = false;
  // Used by the legacy Animation component when its state does not say.
  EWrapMode wrapMode = EWrapMode::Default;
  std::vector<ClipChannel> channels;
  // Sorted by time; AddEvent keeps them so.
  std::vector<AnimationEvent> events;

  // The length used for timing: a clip with no length lasts one second, so that its
  // normalised time is still defined.
  float EffectiveLength() const { return length > 0 ? length : 1.0f; }
  // length = the latest key or event time.
  void RecalculateLength();

  void AddEvent(AnimationEvent event);
  // A channel on one component of a vector property (component 0..3), or every component
  // when component is -1 and the curves are given for all of them.
  ClipChannel& AddCurve(std::string path, EClipProperty property, int component, AnimationCurve curve);
  ClipChannel& AddVectorChannel(std::string path, EClipProperty property, const std::vector<float>& times,
                                const std::vector<Vector4>& values,
                                EClipInterpolation interpolation = EClipInterpolation::Linear);
  ClipChannel& AddSpriteKeys(std::string path, std::vector<std::pair<float, std::string>> keys);
  ClipChannel& AddActiveKeys(std::string path, std::vector<std::pair<float, bool>> keys);

  // JSON form (see engine/anim/README.md). Throws std::runtime_error on malformed data.
  void Read(const nlohmann::json& data) override;
  static std::unique_ptr<AnimationClip> FromJson(const nlohmann::json& data, std::string name = "");
};

}  // namespace engine
