/*
 * Plays small keyframe clips on a transform: position, rotation and scale curves are sampled at a
 * progress from 0 to 1 and written in world or local space, either as they are or added to a
 * cached pose. A container builds a player and calls Hold, which caches the pose and resets the
 * clock; Updating then advances it, and Releasing may put the pose back after an abort. EasyUpdate
 * does the same sampling without a player, from a time and a pose its caller keeps. The controller
 * can limit playback to the newest request.
 */
#include "toolkit/motion/animation_minified.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace vardeno::tools {

using engine::AnimationCurve;
using engine::Vector3;

namespace {

enum EChannel { POSITION = 0, SCALE = 1, ROTATION = 2 };

// A key needs at least two numbers; other elements are skipped, and a third or fourth number left
// out counts as 0.
AnimationCurve ReadKeys(const nlohmann::json& keys) {
  std::vector<engine::Keyframe> out;
  if (keys.is_array())
    for (const auto& k : keys)
      if (k.is_array() && k.size() >= 2)
        out.emplace_back(k[0].get<float>(), k[1].get<float>(), k.size() > 2 ? k[2].get<float>() : 0.0f,
                         k.size() > 3 ? k[3].get<float>() : 0.0f);
  return AnimationCurve(std::move(out));
}

void ReadChannel(const nlohmann::json& data, const char* key, Vector3OverWrite& channel) {
  if (!data.contains(key) || !data[key].is_object()) return;
  const auto& c = data[key];
  channel.isUse = c.value("isUse", true);
  // An axis left out gets a curve without keys, not the default ease.
  channel.curve = AnimationCurveV3(ReadKeys(c.value("x", nlohmann::json::array())),
                                   ReadKeys(c.value("y", nlohmann::json::array())),
                                   ReadKeys(c.value("z", nlohmann::json::array())));
}

}  // namespace

// ---- AnimationCurveV3 ----

AnimationCurveV3::AnimationCurveV3()
    : _axes{AnimationCurve::EaseInOut(0, 0, 1, 1), AnimationCurve::EaseInOut(0, 0, 1, 1),
            AnimationCurve::EaseInOut(0, 0, 1, 1)} {}

AnimationCurveV3::AnimationCurveV3(AnimationCurve x, AnimationCurve y, AnimationCurve z)
    : _axes{std::move(x), std::move(y), std::move(z)} {}

Vector3 AnimationCurveV3::Evaluate(float time) const {
  return {_axes[0].Evaluate(time), _axes[1].Evaluate(time), _axes[2].Evaluate(time)};
}

Vector3 AnimationCurveV3::LastPosition() const {
  // A curve without keys counts as 0, which in a relative clip means no offset at the end.
  auto last = [](const AnimationCurve& c) { return c.length() > 0 ? c[c.length() - 1].value : 0.0f; };
  return {last(_axes[0]), last(_axes[1]), last(_axes[2])};
}

// ---- AnimationClipMinified ----

void AnimationClipMinified::ReadTarget(const engine::Transform& target, Vector3* p, Vector3* r, Vector3* s) const {
  if (isWorld()) {
    *p = target.position();
    *r = target.eulerAngles();
    *s = target.lossyScale();
  } else {
    *p = target.localPosition();
    *r = target.localEulerAngles();
    *s = target.localScale();
  }
}

void AnimationClipMinified::Write(engine::Transform& target, const Vector3OverWrite& channel, int which,
                                  const Vector3& value) const {
  // A channel not in use is never written, so WriteValues can pass all three values without
  // checking.
  if (!channel.isUse) return;
  const bool world = isWorld();
  switch (which) {
    case POSITION:
      world ? target.SetPosition(value) : target.SetLocalPosition(value);
      break;
    case ROTATION:
      world ? target.SetEulerAngles(value) : target.SetLocalEulerAngles(value);
      break;
    case SCALE: {
      engine::Transform* parent = world ? target.parent() : nullptr;
      if (!parent) {
        target.SetLocalScale(value);
        break;
      }
      // A world scale: set it with the object out of its parent, then put it back in place.
      const int sibling = target.GetSiblingIndex();
      target.SetParent(nullptr, true);
      target.SetLocalScale(value);
      target.SetParent(parent, true);
      target.SetSiblingIndex(sibling);
      break;
    }
  }
}

void AnimationClipMinified::WriteValues(engine::Transform& target, const Vector3& p, const Vector3& r,
                                        const Vector3& s) const {
  Write(target, position, POSITION, p);
  Write(target, scale, SCALE, s);
  Write(target, rotation, ROTATION, r);
}

void AnimationClipMinified::WriteAt(engine::Transform& target, float p, const Vector3& basePosition,
                                    const Vector3& baseRotation, const Vector3& baseScale) const {
  const bool relative = isRelative();
  const Vector3 zero(0, 0, 0);
  // A relative clip adds the curve to the base, also for scale: base scale 1 with a curve value of
  // 0.5 gives 1.5, not half the base.
  WriteValues(target, (relative ? basePosition : zero) + position.curve.Evaluate(p),
              (relative ? baseRotation : zero) + rotation.curve.Evaluate(p),
              (relative ? baseScale : zero) + scale.curve.Evaluate(p));
}

void AnimationClipMinified::WriteLast(engine::Transform& target, const Vector3& basePosition, const Vector3& baseRotation,
                                      const Vector3& baseScale) const {
  // Takes the last keys' values rather than sampling at progress 1, so the end pose is exact even
  // when a last key lies at another time.
  const bool relative = isRelative();
  const Vector3 zero(0, 0, 0);
  WriteValues(target, (relative ? basePosition : zero) + position.curve.LastPosition(),
              (relative ? baseRotation : zero) + rotation.curve.LastPosition(),
              (relative ? baseScale : zero) + scale.curve.LastPosition());
}

void AnimationClipMinified::EasyUpdate(engine::Transform& target, const AnimationClipMinified& clip, float time,
                                       const Vector3& cachedPosition, const Vector3& cachedRotation,
                                       const Vector3& cachedScale) {
  float progress = clip.duration > 0 ? time / clip.duration : 1.0f;
  if (clip.loop != ELoop::None) {
    // Looping keeps only the fraction: time 5 over duration 2 gives 2.5 and so 0.5.
    progress -= std::floor(progress);
  } else if (progress >= 1) {
    if (!clip.goBackToFirstFrameAtEnd) return;
    progress = 0;
  }
  clip.WriteAt(target, progress, cachedPosition, cachedRotation, cachedScale);
}

void AnimationClipMinified::Read(const nlohmann::json& data) {
  duration = data.value("duration", 1.0f);
  // Numbers out of range are clamped before the cast, so a stored loop of 7 becomes 2 and -1
  // becomes 0.
  loop = static_cast<ELoop>(std::clamp(data.value("loop", 0), 0, 2));
  space = static_cast<ESpace>(std::clamp(data.value("space", 3), 0, 3));
  goBackToFirstFrameAtEnd = data.value("goBackToFirstFrameAtEnd", true);
  resetToInitialStateWhenAborted = data.value("resetToInitialStateWhenAborted", true);
  ReadChannel(data, "position", position);
  ReadChannel(data, "rotation", rotation);
  ReadChannel(data, "scale", scale);
  customCurve.clear();
  if (data.contains("customCurve") && data["customCurve"].is_array())
    for (const auto& c : data["customCurve"])
      customCurve.push_back({c.value("name", std::string()), ReadKeys(c.value("keys", nlohmann::json::array()))});
}

// ---- AnimationMinifiedPlayer ----

float AnimationMinifiedPlayer::Lifetime() const {
  if (elements && elements->loop != AnimationClipMinified::ELoop::None) return -1;
  return totalDuration;
}

void AnimationMinifiedPlayer::Hold() {
  // The pose must be cached before the first update writes to the target, since relative curves
  // build on it and an abort restores it.
  if (engine::Transform* t = target.Get(); t && elements) elements->ReadTarget(*t, &cachedPosition, &cachedRotation, &cachedScale);
  loopProgress = 0;
  // The player's scale stretches time: a 1.5 second clip at scale 2 lasts 3 seconds.
  totalDuration = (elements ? elements->duration : 0) * scale;
  lifetime = totalDuration;
  pong = false;
  _progress = 0;
  PlayerOf::Hold();
}

float AnimationMinifiedPlayer::FrameProgress() {
  using ELoop = AnimationClipMinified::ELoop;
  // Without a length the progress is 1 at once, which also avoids dividing by zero below.
  if (totalDuration <= 0) return 1;
  float a = 0;
  switch (elements->loop) {
    case ELoop::None:
      // Past its end a clip that plays once returns to 0, its first frame; Updating gets here
      // after the end only when goBackToFirstFrameAtEnd is set.
      a = loopProgress > totalDuration ? 0.0f : std::fmod(loopProgress, totalDuration);
      if (loopProgress > totalDuration) loopProgress = 0;
      break;
    case ELoop::PingPong:
      // Passing the end flips the direction. With a length of 2 and a clock of 2.5, a becomes 0.5
      // and p 0.25, so a forward run turns to 0.75 and heads back to 0.
      if (loopProgress > totalDuration) pong = !pong;
      a = std::fmod(loopProgress, totalDuration);
      break;
    case ELoop::Loop:
      a = std::fmod(loopProgress, totalDuration);
      break;
  }
  loopProgress = a;
  const float p = a / totalDuration;
  return pong ? 1 - p : p;
}

void AnimationMinifiedPlayer::Updating() {
  engine::Transform* t = target.Get();
  if (!elements || !t) {
    // Nothing left to animate (the target went with its scene): the player ends.
    lifetime = 0;
    return;
  }
  loopProgress += engine::Time::deltaTime();
  if (elements->loop == AnimationClipMinified::ELoop::None) {
    lifetime = totalDuration - loopProgress;
    if (lifetime < 0 && !elements->goBackToFirstFrameAtEnd) {
      // Progress is set to 1 so that custom curves are read at their end too.
      _progress = 1;
      elements->WriteLast(*t, cachedPosition, cachedRotation, cachedScale);
      return;
    }
  }
  _progress = FrameProgress();
  elements->WriteAt(*t, _progress, cachedPosition, cachedRotation, cachedScale);
}

void AnimationMinifiedPlayer::Releasing() {
  engine::Transform* t = target.Get();
  // Only an abort restores the cached pose, and only in the channels in use; a clip that ran out
  // leaves the target at its final values.
  if (!abort || !t || !elements || !elements->resetToInitialStateWhenAborted) return;
  elements->WriteValues(*t, cachedPosition, cachedRotation, cachedScale);
}

int32_t AnimationMinifiedPlayer::GetCustomSettingId(const std::string& name) const {
  if (!elements) return -1;
  for (size_t i = 0; i < elements->customCurve.size(); ++i)
    if (elements->customCurve[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

float AnimationMinifiedPlayer::Eval(int customSettingID) const {
  if (!elements || customSettingID < 0 || customSettingID >= static_cast<int>(elements->customCurve.size())) {
    engine::Log::Error("AnimationMinifiedPlayer: no custom curve " + std::to_string(customSettingID));
    return 0;
  }
  // Sampled at the progress of the last update, so custom curves follow the motion, also backwards
  // in ping-pong.
  return elements->customCurve[static_cast<size_t>(customSettingID)].curve.Evaluate(_progress);
}

float AnimationMinifiedPlayer::Eval(const std::string& customSettingName) const {
  const int32_t id = GetCustomSettingId(customSettingName);
  if (id < 0) {
    engine::Log::Error("AnimationMinifiedPlayer: no custom curve named " + customSettingName);
    return 0;
  }
  return Eval(id);
}

// ---- container and controller ----

std::shared_ptr<AnimationMinifiedPlayer> AnimationMinifiedContainer::Play(engine::Transform&) {
  auto player = std::make_shared<AnimationMinifiedPlayer>();
  // Hold reads the clip, target and scale, so it comes after they are set. The target is the
  // container's own, not the transform passed in.
  player->elements = clip;
  player->target = target;
  player->scale = timeScale;
  player->Hold();
  return player;
}

// With onlyLastOneInstance, asking for a clip already playing under the same id restarts that
// player and drops the new one; players of other clips or ids, and further copies, are aborted.
void AnimationMinifiedController::AddPlayer(const std::string& id, PlayerPtr p) {
  if (!p) return;
  if (!onlyLastOneInstance) {
    ControllerOf::AddPlayer(id, std::move(p));
    return;
  }
  bool restarted = false;
  for (auto& [otherId, list] : containers) {
    const std::vector<PlayerPtr> live = list;  // an abort may release players
    for (const PlayerPtr& other : live) {
      if (!restarted && otherId == id && other->elements == p->elements) {
        other->Reset();
        restarted = true;
      } else {
        other->Abort();
      }
    }
  }
  if (restarted) {
    p->ReleasePoolable();
    return;
  }
  ControllerOf::AddPlayer(id, std::move(p));
}

}  // namespace vardeno::tools
