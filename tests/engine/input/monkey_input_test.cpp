// The random player: the same seed gives the same run, every press and key is let go before
// the end, and every point is on the screen.
#include <gtest/gtest.h>

#include <map>

#include "engine/input/monkey_input.h"

namespace {

using namespace engine;

TEST(MonkeyInput, IsRepeatableEndsEveryGestureAndStaysOnTheScreen) {
  const Vector2 screen(640, 360);
  const ScriptedInput run = MonkeyInput(5, 3000, screen);
  EXPECT_EQ(run, MonkeyInput(5, 3000, screen));
  EXPECT_FALSE(run == MonkeyInput(6, 3000, screen));
  ASSERT_FALSE(run.empty());
  EXPECT_LT(run.length(), 3000);

  // Presses minus releases for each key code. A key seen for the first time starts at 0, and each
  // balance must be back at 0 when the run ends.
  std::map<int, int> keysDown;
  int pointersDown = 0;
  std::map<EInputEventType, int> kinds;
  for (const TimedInputEvent& e : run.events()) {
    ++kinds[e.event.type];
    switch (e.event.type) {
      case EInputEventType::KeyDown: ++keysDown[static_cast<int>(e.event.key)]; break;
      case EInputEventType::KeyUp: --keysDown[static_cast<int>(e.event.key)]; break;
      case EInputEventType::MouseDown: ++pointersDown; break;
      case EInputEventType::MouseUp: --pointersDown; break;
      default: break;
    }
    if (e.event.type == EInputEventType::MouseDown || e.event.type == EInputEventType::MouseMove ||
        e.event.type == EInputEventType::MouseUp) {
      EXPECT_GE(e.event.position.x, 0);
      EXPECT_GE(e.event.position.y, 0);
      // The upper bounds are strict: on a screen 640 wide, x may come close to 640 but not reach
      // it.
      EXPECT_LT(e.event.position.x, screen.x);
      EXPECT_LT(e.event.position.y, screen.y);
    }
    // Checked after each event, not just at the end: a release without a press would give -1,
    // overlapping presses 2.
    EXPECT_GE(pointersDown, 0);
    EXPECT_LE(pointersDown, 1) << "one gesture at a time";
  }
  EXPECT_EQ(pointersDown, 0);
  for (const auto& [key, down] : keysDown) EXPECT_EQ(down, 0) << key;
  // Without minimum counts a run with hardly any events would pass all the checks above.
  EXPECT_GT(kinds[EInputEventType::MouseDown], 10);
  EXPECT_GT(kinds[EInputEventType::MouseMove], 10);
  EXPECT_GT(kinds[EInputEventType::KeyDown], 10);
}

}  // namespace
