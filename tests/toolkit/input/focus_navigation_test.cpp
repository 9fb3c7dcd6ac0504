// Keyboard focus over a screen's targets, driven by scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "tests/support/engine_test.h"
#include "toolkit/input/focus_navigation.h"

using namespace engine;
using vardeno::tools::FocusNavigation;
using vardeno::tools::FocusTarget;

namespace {

class FocusNavigationTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Install();
    focus = GameObject::Create("Screen")->AddComponent<FocusNavigation>();
  }
  void TearDown() override {
    // Press stops waiting after five frames, so a script may still be running here; it is stopped
    // before the engine goes down.
    ScriptedInput::StopAll();
    EngineTest::TearDown();
  }
  // A target at a fixed place that counts its activations.
  FocusTarget At(const std::string& name, Vector2 centre, int group = 0) {
    GameObject* g = GameObject::Create(name);
    // Kept in the order of the At calls, so a test can pick an object by index: the second target
    // made is objects[1].
    objects.push_back(g);
    FocusTarget t;
    t.object = g;
    // A 40 x 40 box around the centre: {100, 300} spans 80 to 120 across and 280 to 320 up. An
    // empty optional means that the target has no place on the screen.
    t.screenRect = [centre] { return std::optional<Rect>(Rect(centre.x - 20, centre.y - 20, 40, 40)); };
    t.activate = [this, name] { activated.push_back(name); };
    t.group = group;
    return t;
  }
  void Press(EKeyCode key) {
    int id = ScriptedInput().KeyPress(0, key).Play();
    // Waits for the key script to finish, for five frames at most, so the focus has reacted when
    // the caller checks it.
    for (int i = 0; i < 5 && ScriptedInput::IsPlaying(id); ++i) Frames(1);
  }
  std::string Focused() const { return focus->focused() ? focus->focused()->name : ""; }

  FocusNavigation* focus = nullptr;
  std::vector<GameObject*> objects;
  std::vector<std::string> activated;
};

// A row of three islands and a button above the first.
TEST_F(FocusNavigationTest, ArrowsMoveToTheNearestTargetThatWayAndEnterOrSpaceActivate) {
  focus->SetTargets({At("a", {100, 300}), At("b", {400, 320}), At("c", {700, 300}), At("up", {120, 600}, 1)},
                    nullptr);
  EXPECT_EQ(Focused(), "a");
  EXPECT_FALSE(focus->ringVisible());
  // The first arrow only shows where the focus is.
  Press(EKeyCode::RightArrow);
  EXPECT_TRUE(focus->ringVisible());
  EXPECT_EQ(Focused(), "a");
  // Up from "b" reaches "up" although it belongs to another group and lies 280 to the left. Down
  // from "up" picks "a", 20 to the side, over "b", 280 to the side. Right from "c" and left from
  // "a" find nothing and leave the focus where it is.
  const struct {
    EKeyCode key;
    const char* expect;
  } steps[] = {{EKeyCode::RightArrow, "b"}, {EKeyCode::RightArrow, "c"}, {EKeyCode::RightArrow, "c"},
               {EKeyCode::LeftArrow, "b"},  {EKeyCode::UpArrow, "up"},   {EKeyCode::DownArrow, "a"},
               {EKeyCode::LeftArrow, "a"}};
  for (const auto& s : steps) {
    Press(s.key);
    EXPECT_EQ(Focused(), s.expect) << KeyCodeName(s.key);
  }
  Press(EKeyCode::Return);
  Press(EKeyCode::Space);
  Press(EKeyCode::KeypadEnter);
  EXPECT_EQ(activated, (std::vector<std::string>{"a", "a", "a"}));
  // A pointer press hides the ring again.
  int id = ScriptedInput().Tap(0, {5, 5}).Play();
  while (ScriptedInput::IsPlaying(id)) Frames(1);
  EXPECT_FALSE(focus->ringVisible());
}

TEST_F(FocusNavigationTest, TheFocusStartsOnTheGivenTargetAndSkipsWhatCannotBeReached) {
  FocusTarget a = At("a", {100, 300});
  FocusTarget hidden = At("hidden", {400, 300});
  FocusTarget gone = At("gone", {550, 300});
  FocusTarget away = At("away", {600, 300});
  away.screenRect = [] { return std::optional<Rect>(); };
  focus->SetTargets({a, hidden, gone, away, At("d", {800, 300})}, objects[0]);
  EXPECT_EQ(Focused(), "a");
  GameObject* hiddenObject = objects[1];
  // Hidden and destroyed after SetTargets, so whether a target can be reached has to be checked
  // when the focus moves, not when the list is set.
  hiddenObject->SetActive(false);
  Destroy(objects[2]);
  Frames(1);
  // Without this the first arrow would only show the ring and the focus would stay on "a". Now one
  // press goes from x = 100 past 400, 550 and 600 to "d" at 800.
  focus->ringAfterKeysOnly = false;
  Press(EKeyCode::RightArrow);
  EXPECT_EQ(Focused(), "d");
  // An initial target that cannot be reached gives way to the first one that can.
  FocusTarget e = At("e", {100, 100});
  FocusTarget f = At("f", {300, 100});
  // "e" wins over "f" by its place in the list.
  focus->SetTargets({hidden, e, f}, hiddenObject);
  EXPECT_EQ(Focused(), "e");
}

TEST_F(FocusNavigationTest, EscapeRunsTheBackActionOnlyWhenThereIsOneAndPausedReadsNothing) {
  focus->SetTargets({At("a", {100, 300}), At("b", {400, 300})});
  Press(EKeyCode::Escape);  // no back action: left to others
  int back = 0;
  focus->onBack = [&] { ++back; };
  Press(EKeyCode::Escape);
  EXPECT_EQ(back, 1);
  focus->paused = true;
  // Without the pause, Escape would raise back to 2 and Return would activate "a".
  Press(EKeyCode::Escape);
  Press(EKeyCode::Return);
  EXPECT_EQ(back, 1);
  EXPECT_TRUE(activated.empty());
}

}  // namespace
