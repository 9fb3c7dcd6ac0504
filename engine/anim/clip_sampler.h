#pragma once
// Writes sampled clip channels to the objects under an animated root.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

// Remembers which object each channel path names. A copy starts empty, so that a copied
// animator binds to its own tree.
class ClipBindingCache {
 public:
  ClipBindingCache() = default;
  ClipBindingCache(const ClipBindingCache&) {}
  ClipBindingCache& operator=(const ClipBindingCache&) {
    _targets.clear();
    return *this;
  }

  // "" is the root itself; a missing object is looked for again next time.
  Transform* Resolve(Transform& root, const std::string& path);
  void Clear() { _targets.clear(); }

 private:
  std::unordered_map<std::string, Ref<Transform>> _targets;
};

// Writes the clip at time (seconds into the clip, already wrapped or clamped) blended with
// weight over what the objects show now: weight 1 writes the sampled values; sprite and
// active channels switch once weight reaches one half.
void ApplyClip(const AnimationClip& clip, float time, float weight, Transform& root, ClipBindingCache& cache);

}  // namespace engine

namespace engine {

class Component;

// Sends each event as a message to the components of the sender's object, in order; stops
// when a receiver switches the sender off. Events nobody receives are logged.
void SendAnimationEvents(Component& sender, const std::vector<AnimationEvent>& events);

}  // namespace engine
