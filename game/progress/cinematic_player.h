#pragma once
// The short animated scenes told without words ("3 - Intro", "4 - End"): CinematicHop moves an
// actor from place to place in little hops at given times; CinematicPlayer runs the scene for
// its length, or until a tap, Space, Enter or Escape skips it, then asks the scene's LoadScene
// for the next scene (as soon as no curtain is moving).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vardeno::brookmere::data {

class CinematicHop : public engine::Component {
  ENGINE_COMPONENT(CinematicHop)
 public:
  struct Key {
    float time = 0;
    engine::Vector3 position{0, 0, 0};
    // Height of the arc that leads to this key (0: a glide).
    float hop = 0.5f;
  };
  // In time order; before the first key the actor stands at it, after the last it stays.
  std::vector<Key> keys;
  // Small hops in place while standing still, so that the actor looks alive.
  float idleBounce = 0.06f;

  engine::Vector3 PositionAt(float seconds) const;

  // Every frame: places the actor for the scene's time.
  void Update() override;
};

class CinematicPlayer : public engine::Component {
  ENGINE_COMPONENT(CinematicPlayer)
 public:
  float duration = 12;

  float elapsed() const { return _elapsed; }
  bool finished() const { return _finished; }
  bool skipped() const { return _skipped; }
  // Ends the scene now (as a skip does).
  void Finish(bool skipped);
  // The time the scene's actors play at.
  static float SceneTime();

  // Runs when the scene has loaded: the scene's clock starts.
  void Awake() override;
  // Every frame: counts time, reads the skip inputs, passes on once the curtain is still.
  void Update() override;

 private:
  float _elapsed = 0;
  bool _finished = false;
  bool _skipped = false;
  bool _loadAsked = false;
  static inline float _sceneTime = 0;
};

}  // namespace vardeno::brookmere::data
