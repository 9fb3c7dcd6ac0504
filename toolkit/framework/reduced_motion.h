#pragma once
// The reduced-motion switch of the grown-ups' comfort settings, the one place every moving part
// reads it: tweens and the scene curtain run shorter, camera zooms and flights become cuts.
// The stored preference sets it at start and whenever the grown-ups change it.

namespace vardeno::tools {

class ReducedMotion {
 public:
  // The share of their time that tweens and the curtain take with reduced motion.
  static constexpr float DURATION_SCALE = 0.35f;

  static bool On() { return _on; }
  static void Set(bool on) { _on = on; }
  // A duration as it plays now.
  static float Shorten(float seconds) { return _on ? seconds * DURATION_SCALE : seconds; }
  // The animator speed that plays an animation in its shortened time.
  static float AnimatorSpeed() { return _on ? 1.0f / DURATION_SCALE : 1.0f; }

 private:
  static inline bool _on = false;
};

}  // namespace vardeno::tools
