/*
 * Poses the objects under an animated root from one clip at one moment, and delivers clip events
 * as messages. ApplyClip walks the clip's channels, finds each target through the cache and blends
 * the sampled value over what the object shows at that moment. Clips applied in turn therefore
 * depend on their order: a later one blends over the result of the earlier. Sprite and colour
 * values go through SpriteChannel's target, while SendAnimationEvents works apart from the
 * sampling.
 */
#include "engine/anim/clip_sampler.h"

#include "engine/anim/sprite_channel.h"
#include "engine/core/game_object.h"

namespace engine {

Transform* ClipBindingCache::Resolve(Transform& root, const std::string& path) {
  if (path.empty()) return &root;
  auto it = _targets.find(path);
  // An entry that reads null falls through to a new search, so a missing path costs a Find on each
  // call until the object appears.
  if (it != _targets.end())
    if (Transform* t = it->second.Get()) return t;
  Transform* found = root.Find(path);
  _targets[path] = found;
  return found;
}

namespace {

// Axes whose mask bit is clear keep their value from current: mask 0x5 samples x and z and leaves
// y.
Vector3 SampleVector(const ClipChannel& ch, float time, Vector3 current) {
  for (int i = 0; i < 3; ++i)
    if (ch.componentMask & (1u << i)) current[i] = ch.curves[static_cast<size_t>(i)].Evaluate(time);
  return current;
}

}  // namespace

void ApplyClip(const AnimationClip& clip, float time, float weight, Transform& root, ClipBindingCache& cache) {
  if (weight <= 0) return;
  bool full = weight >= 1.0f;
  for (const ClipChannel& ch : clip.channels) {
    Transform* target = cache.Resolve(root, ch.path);
    if (!target) continue;
    switch (ch.property) {
      case EClipProperty::LocalPosition: {
        Vector3 cur = target->localPosition();
        Vector3 s = SampleVector(ch, time, cur);
        // At weight 0.25, a current 4 and a sampled 8 give 5.
        target->SetLocalPosition(full ? s : glm::mix(cur, s, weight));
        break;
      }
      case EClipProperty::LocalScale: {
        Vector3 cur = target->localScale();
        Vector3 s = SampleVector(ch, time, cur);
        target->SetLocalScale(full ? s : glm::mix(cur, s, weight));
        break;
      }
      case EClipProperty::LocalRotation: {
        Quaternion cur = target->localRotation();
        // With all three axes animated the object's own angles are not needed; otherwise they
        // supply the axes the clip leaves out.
        Vector3 base = ch.componentMask == 0x7 ? Vector3(0) : target->localEulerAngles();
        Quaternion s = EulerToQuaternion(SampleVector(ch, time, base));
        target->SetLocalRotation(full ? s : glm::slerp(cur, s, weight));
        break;
      }
      case EClipProperty::Color: {
        const SpriteChannelTarget& out = SpriteChannel::Target();
        Color cur;
        if (!out.getColor || !out.getColor(target->gameObject(), cur)) break;
        Color s = cur;
        float* comps[4] = {&s.r, &s.g, &s.b, &s.a};
        for (int i = 0; i < 4; ++i)
          if (ch.componentMask & (1u << i)) *comps[i] = ch.curves[static_cast<size_t>(i)].Evaluate(time);
        if (out.setColor) out.setColor(target->gameObject(), full ? s : Lerp(cur, s, weight));
        break;
      }
      case EClipProperty::Sprite: {
        if (weight < 0.5f) break;
        const SpriteChannelTarget& out = SpriteChannel::Target();
        if (const auto* key = ch.DiscreteAt(time); key && out.setSprite) out.setSprite(target->gameObject(), key->sprite);
        break;
      }
      case EClipProperty::Active: {
        if (weight < 0.5f) break;
        if (const auto* key = ch.DiscreteAt(time); key && target->gameObject().activeSelf() != key->active)
          target->gameObject().SetActive(key->active);
        break;
      }
    }
  }
}

}  // namespace engine

#include "engine/core/log.h"

namespace engine {

void SendAnimationEvents(Component& sender, const std::vector<AnimationEvent>& events) {
  bool live = sender.isActiveAndEnabled();
  for (const AnimationEvent& e : events) {
    // Only a sender that was on at the start can stop the loop; one already off has all its events
    // sent.
    if (live && !sender.isActiveAndEnabled()) return;
    MessageArgs args;
    args.floatParameter = e.floatParameter;
    args.intParameter = e.intParameter;
    args.stringParameter = e.stringParameter;
    if (sender.gameObject().SendMessage(e.functionName, args) == 0)
      Log::Warning("AnimationEvent \"" + e.functionName + "\" on \"" + sender.gameObject().name + "\" has no receiver");
  }
}

}  // namespace engine
