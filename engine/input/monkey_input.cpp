/*
 * Builds a timeline of random gestures laid end to end with random gaps, drawing every choice from
 * one generator seeded by the caller.
 */
#include "engine/input/monkey_input.h"

#include <algorithm>
#include <vector>

#include "engine/core/random.h"

namespace engine {

ScriptedInput MonkeyInput(uint32_t seed, int frames, Vector2 screenSize) {
  static constexpr EKeyCode KEYS[] = {EKeyCode::UpArrow,   EKeyCode::DownArrow, EKeyCode::LeftArrow,
                                      EKeyCode::RightArrow, EKeyCode::Space,     EKeyCode::Backspace,
                                      EKeyCode::Escape,     EKeyCode::Return};
  RandomGenerator rng(seed);
  auto point = [&] { return Vector2(rng.Range(0.0f, screenSize.x - 1), rng.Range(0.0f, screenSize.y - 1)); };
  ScriptedInput script;
  // The longest gesture, so that it always ends inside the run.
  const int longest = 40;
  // With 41 frames or fewer the loop never runs and the timeline is empty.
  int frame = 1;
  // One gesture at a time, each ended before the next begins, as one small hand would.
  while (frame + longest < frames) {
    int end = frame + 1;
    switch (rng.Range(0, 4)) {
      case 0: script.Tap(frame, point()); break;
      case 1: {
        int hold = rng.Range(2, longest);
        script.Press(frame, point(), hold);
        end = frame + hold;
        break;
      }
      case 2: {
        std::vector<Vector2> path{point()};
        int steps = rng.Range(2, 12);
        for (int i = 0; i < steps; ++i)
          path.push_back(path.back() + Vector2(rng.Range(-60.0f, 60.0f), rng.Range(-60.0f, 60.0f)));
        // The walk itself may leave the screen; clamping it afterwards moves stray points to the
        // nearest edge.
        for (Vector2& p : path) p = glm::clamp(p, Vector2(0, 0), screenSize - Vector2(1, 1));
        int framesPerPoint = rng.Range(1, 3);
        script.Drag(frame, path, framesPerPoint);
        // Mirrors the timing in Drag, which releases one interval after the last move: 5 steps at
        // 2 frames per point end 12 frames after the start.
        end = frame + (steps + 1) * framesPerPoint;
        break;
      }
      default: {
        int hold = rng.Range(1, longest);
        script.KeyPress(frame, KEYS[rng.Range(0, static_cast<int>(std::size(KEYS)))], hold);
        end = frame + hold;
        break;
      }
    }
    frame = end + rng.Range(1, 20);
  }
  return script;
}

}  // namespace engine
