#pragma once
// Minified animation clips: a light, data-driven animation of one object's position,
// rotation (degrees) and scale plus named value curves, authored as a data asset and played
// through the controller / container / player mechanism:
//
//   AnimationMinifiedController on an object holds AnimationMinifiedContainers; Play(id)
//   makes an AnimationMinifiedPlayer that the frame-task holder steps once per frame until a
//   None clip has run its length or the player is aborted. PingPong and Loop clips run until
//   aborted.
//
// In a relative space the curve value is added to the target's value when play began; in a
// forced space it is the value itself. World spaces write world values, local ones local.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "toolkit/framework/container.h"
#include "toolkit/framework/controller.h"
#include "toolkit/framework/player.h"

namespace vardeno::tools {

class AnimationCurveV3 {
 public:
  // Each axis from (0, 0) to (1, 1) with flat tangents.
  AnimationCurveV3();
  AnimationCurveV3(engine::AnimationCurve x, engine::AnimationCurve y, engine::AnimationCurve z);

  engine::Vector3 Evaluate(float time) const;
  // The value of each axis's last key (0 for an axis without keys).
  engine::Vector3 LastPosition() const;
  const engine::AnimationCurve& axis(int i) const { return _axes[static_cast<size_t>(i)]; }

 private:
  engine::AnimationCurve _axes[3];
};

struct Vector3OverWrite {
  bool isUse = false;
  AnimationCurveV3 curve;
};

struct CurveByName {
  std::string name;
  engine::AnimationCurve curve;
};

class AnimationClipMinified : public engine::Asset {
  ENGINE_ASSET(AnimationClipMinified)
 public:
  enum class ELoop : int32_t { None = 0, PingPong = 1, Loop = 2 };
  enum class ESpace : int32_t { Relatif_World = 0, Relatif_Local = 1, Force_World = 2, Force_Local = 3 };

  Vector3OverWrite position;
  Vector3OverWrite rotation;
  Vector3OverWrite scale;
  std::vector<CurveByName> customCurve;
  float duration = 1;
  ELoop loop = ELoop::None;
  ESpace space = ESpace::Force_Local;
  bool goBackToFirstFrameAtEnd = true;
  bool resetToInitialStateWhenAborted = true;

  bool isRelative() const { return space == ESpace::Relatif_World || space == ESpace::Relatif_Local; }
  bool isWorld() const { return space == ESpace::Relatif_World || space == ESpace::Force_World; }

  // The target's position, rotation angles and scale in the clip's space.
  void ReadTarget(const engine::Transform& target, engine::Vector3* position, engine::Vector3* rotation,
                  engine::Vector3* scale) const;
  // Writes the used channels (position, scale, rotation) at progress p in [0, 1], on the
  // given base values (used only in a relative space).
  void WriteAt(engine::Transform& target, float p, const engine::Vector3& basePosition,
               const engine::Vector3& baseRotation, const engine::Vector3& baseScale) const;
  // Writes the used channels at their curves' last keys.
  void WriteLast(engine::Transform& target, const engine::Vector3& basePosition, const engine::Vector3& baseRotation,
                 const engine::Vector3& baseScale) const;
  // Writes values as they are (restoring the start of play).
  void WriteValues(engine::Transform& target, const engine::Vector3& position, const engine::Vector3& rotation,
                   const engine::Vector3& scale) const;

  // Applies the clip `time` seconds in, without a player. Loops wrap (no reversal); a None
  // clip past its end writes nothing, or its first frame with goBackToFirstFrameAtEnd.
  static void EasyUpdate(engine::Transform& target, const AnimationClipMinified& clip, float time,
                         const engine::Vector3& cachedPosition, const engine::Vector3& cachedRotation,
                         const engine::Vector3& cachedScale);

  // {"duration": 1, "loop": 0, "space": 3, "goBackToFirstFrameAtEnd": true,
  //  "resetToInitialStateWhenAborted": true,
  //  "position": {"x": [[t, v, in, out], ...], "y": [...], "z": [...]}, "rotation": ..., "scale": ...,
  //  "customCurve": [{"name": "...", "keys": [[t, v, in, out], ...]}]}; a channel is used when given.
  void Read(const nlohmann::json& data) override;

 private:
  void Write(engine::Transform& target, const Vector3OverWrite& channel, int which, const engine::Vector3& value) const;
};

class AnimationMinifiedPlayer : public PlayerOf<const AnimationClipMinified*> {
 public:
  float scale = 1;
  engine::Ref<engine::Transform> target;
  float totalDuration = 0;
  // Seconds into the current cycle.
  float loopProgress = 0;
  engine::Vector3 cachedPosition{0, 0, 0};
  engine::Vector3 cachedScale{1, 1, 1};
  engine::Vector3 cachedRotation{0, 0, 0};
  // A ping-pong clip running backwards.
  bool pong = false;

  // -1 for PingPong and Loop clips, else the played length.
  float Lifetime() const override;
  void Hold() override;
  void Reset() override { loopProgress = 0; }
  void Updating() override;
  void Releasing() override;
  bool ReleaseCondition() override { return lifetime <= 0; }

  // The progress of this frame's step, in [0, 1].
  float progress() const { return _progress; }
  // A custom curve at this frame's progress; an unknown name is logged and reads 0.
  float Eval(const std::string& customSettingName) const;
  float Eval(int customSettingID) const;
  // The first custom curve of that name, -1 when none.
  int32_t GetCustomSettingId(const std::string& name) const;

 protected:
  void SetLifetime(float) override {}

 private:
  float FrameProgress();
  float _progress = 0;
};

class AnimationMinifiedContainer : public ContainerOf<AnimationMinifiedPlayer> {
 public:
  const AnimationClipMinified* clip = nullptr;
  engine::Ref<engine::Transform> target;
  float timeScale = 1;

  // A held player of the clip on this container's target (the argument is not used).
  std::shared_ptr<AnimationMinifiedPlayer> Play(engine::Transform& transform) override;
};

class AnimationMinifiedController : public ControllerOf<AnimationMinifiedContainer, AnimationMinifiedPlayer> {
  ENGINE_COMPONENT(AnimationMinifiedController)
 public:
  // Playing restarts a live player of the same id and clip and aborts every other one.
  bool onlyLastOneInstance = false;

  void AddPlayer(const std::string& id, PlayerPtr p) override;
};

}  // namespace vardeno::tools
