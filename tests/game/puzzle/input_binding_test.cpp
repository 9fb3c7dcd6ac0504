/*
 * Presses scripted keys and runs single frames to see which bound triggers run, how often and in
 * what order. Every recorded trigger appends its name to one shared list, so a test reads order
 * and count by comparing that list with the names it expects. Delayed triggers are checked against
 * the frame clock, where 15 frames make 0.25 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "game/puzzle/input_binding.h"
#include "tests/support/engine_test.h"

using namespace vardeno::brookmere;
using engine::EKeyCode;

namespace {

using Calls = std::vector<std::string>;

class InputBindingTest : public testsupport::EngineTest {
 protected:
  Calls calls;
  BindingTrigger Record(const std::string& name) {
    BindingTrigger t;
    // The listener holds this fixture's pointer, so a recorded trigger must not run once the test
    // is over.
    t.AddListener(name, [this, name] { calls.push_back(name); });
    return t;
  }
  static void Keys(const std::vector<EKeyCode>& keys) {
    engine::ScriptedInput s;
    // All keys go in at the same point of the script, so several of them come down in one frame.
    for (EKeyCode k : keys) s.KeyPress(0, k);
    s.Play();
    Frames(2);
  }
};

TEST_F(InputBindingTest, EachEntryRunsOncePerKeyDownInArrayOrder) {
  engine::LogCapture log;
  auto* b = engine::GameObject::Create("Bindings")->AddComponent<InputBinding>();
  b->events.push_back({Record("Play"), {EKeyCode::Space, EKeyCode::Return}});
  b->events.push_back({Record("Shout"), {EKeyCode::Return}});
  b->events.push_back({Record("Never"), {EKeyCode::A}});

  // Return belongs to both entries: it adds no second run of Play, yet still starts Shout. The log
  // names Space, the first key in Play's list.
  Keys({EKeyCode::Space, EKeyCode::Return});  // both keys of the first entry in one frame
  EXPECT_EQ(calls, (Calls{"Play", "Shout"}));
  EXPECT_TRUE(log.Contains("Trigger Play with key Space"));
  EXPECT_TRUE(log.Contains("Trigger Shout with key Return"));

  calls.clear();
  Frames(5);  // held keys do not run again
  EXPECT_TRUE(calls.empty());
}

TEST_F(InputBindingTest, PuzzleStateEntriesRunOnlyInTheirState) {
  engine::LogCapture log;  // the bare controller has no level to play and says so
  engine::GameObject* g = engine::GameObject::Create("Puzzle");
  auto* puzzle = g->AddComponent<PuzzleManager>();
  ASSERT_EQ(PuzzleManager::instance, puzzle);
  auto* b = g->AddComponent<InputBindingByPuzzleState>();
  b->events.push_back({Record("Stop"), {EKeyCode::S}, EGameState::Play});
  b->events.push_back({Record("Go"), {EKeyCode::S}, EGameState::Idle});

  // Stop comes first in the array but waits for Play, so only Go runs while the state is Idle.
  Keys({EKeyCode::S});
  EXPECT_EQ(calls, (Calls{"Go"}));
  puzzle->SetGameState(EGameState::Play);
  Keys({EKeyCode::S});
  EXPECT_EQ(calls, (Calls{"Go", "Stop"}));
}

TEST_F(InputBindingTest, ADelayedTriggerRunsLaterAndEveryCallSchedulesItsOwnRun) {
  auto* t = engine::GameObject::Create("Signals")->AddComponent<MyEventTrigger>();
  t->actions.push_back({"Now", Record("now"), 0});
  t->actions.push_back({"Later", Record("later"), 0.5f});
  t->Trigger("Now");
  // A name that no action carries runs nothing and leaves the list as it was.
  t->Trigger("Nobody");
  EXPECT_EQ(calls, (Calls{"now"}));

  t->Trigger("Later");
  Frames(15);  // 0.25 s
  engine::MessageArgs args;
  args.stringParameter = "Later";
  EXPECT_TRUE(t->OnMessage("Trigger", args));  // as an animation event calls it
  // 29 frames in all, about 0.48 s, just short of the first run.
  Frames(14);
  EXPECT_EQ(calls, (Calls{"now"}));
  Frames(2);  // the first run is due at 0.5 s
  EXPECT_EQ(calls, (Calls{"now", "later"}));
  // The second call came at 0.25 s, so its run is due at 0.75 s; 46 frames are about 0.77 s.
  Frames(15);
  EXPECT_EQ(calls, (Calls{"now", "later", "later"}));
}

}  // namespace
