/*
 * Checks when held callbacks and routines are stepped, and what takes them off CoroutineHolder's
 * list. Task objects count their steps and write them with the frame number to the shared g_steps.
 * A test holds callbacks, advances the engine with Frames, then compares counts, recorded steps,
 * log text or the holder's static members. Nothing moves between Frames calls except a walk or
 * routine that starts inside the hold call itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_test.h"
#include "toolkit/framework/coroutine_holder.h"

using namespace vardeno::tools;

namespace {

std::vector<std::string> g_steps;

struct Task {
  std::string name;
  int runs = 0;
  // The run that reaches this count answers false: with 1, the first Step compares 1 < 1 and ends.
  int stopAfter = -1;  // -1: forever
  bool throwOnSecond = false;
  bool Step() {
    ++runs;
    g_steps.push_back(name + "@" + std::to_string(engine::Time::frameCount()));
    // Thrown after the run is counted and recorded, so a broken task still shows runs == 2.
    if (throwOnSecond && runs == 2) throw std::runtime_error(name + " broke");
    return stopAfter < 0 || runs < stopAfter;
  }
  // Does the same work under another member function, so two callbacks can differ in their
  // operation alone.
  bool Other() { return Step(); }
  // Builds a new value per call; the duplicate and release tests rely on two such values comparing
  // equal.
  CoroutineHolder::Poolable Poolable() { return CoroutineHolder::Poolable::Of<&Task::Step>(this); }
};

class CoroutineHolderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_steps.clear();
  }
};

TEST_F(CoroutineHolderTest, EachCallbackIsSteppedOncePerFrameFromTheNextFrame) {
  Task a{"a"}, b{"b"};
  CoroutineHolder::HoldPoolable(a.Poolable());
  CoroutineHolder::HoldPoolable(b.Poolable());
  CoroutineHolder::HoldPoolable(a.Poolable());  // equal: listed once
  EXPECT_TRUE(g_steps.empty());
  Frames(2);
  // Holding happens in frame 0 and the first step carries frame 1. Steps follow the order of
  // holding, and the second hold of a adds no third entry per frame.
  EXPECT_EQ(g_steps, (std::vector<std::string>{"a@1", "b@1", "a@2", "b@2"}));
  EXPECT_EQ(CoroutineHolder::enumerators.size(), 2u);
}

TEST_F(CoroutineHolderTest, TheSameObjectWithAnotherOperationIsAnotherCallback) {
  Task a{"a"};
  CoroutineHolder::HoldPoolable(a.Poolable());
  CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Of<&Task::Other>(&a));
  Frames(1);
  // Step and Other raise the same counter, so one frame gives 2.
  EXPECT_EQ(a.runs, 2);
}

TEST_F(CoroutineHolderTest, ACallbackThatAnswersFalseIsDropped) {
  Task once{"once", 0, 1}, always{"always"};
  CoroutineHolder::HoldPoolable(once.Poolable());
  CoroutineHolder::HoldPoolable(always.Poolable());
  Frames(3);
  EXPECT_EQ(once.runs, 1);
  EXPECT_EQ(always.runs, 3);
}

TEST_F(CoroutineHolderTest, AThrowingCallbackIsLoggedAndDroppedAndTheOthersStillRun) {
  Task bad{"bad", 0, -1, true}, after{"after"};
  CoroutineHolder::HoldPoolable(bad.Poolable());
  CoroutineHolder::HoldPoolable(after.Poolable());
  engine::LogCapture log;
  Frames(3);
  // Frame 1 steps normally, frame 2 throws, and by frame 3 the callback is gone.
  EXPECT_EQ(bad.runs, 2);
  EXPECT_EQ(after.runs, 3);
  EXPECT_EQ(log.Messages(engine::ELogLevel::Error), (std::vector<std::string>{"Coroutine Catcher :\nbad broke"}));
}

TEST_F(CoroutineHolderTest, ReleasingReportsWhetherTheCallbackWasListed) {
  Task a{"a"};
  CoroutineHolder::HoldPoolable(a.Poolable());
  EXPECT_TRUE(CoroutineHolder::ReleasePoolable(a.Poolable()));
  EXPECT_FALSE(CoroutineHolder::ReleasePoolable(a.Poolable()));
  Frames(1);
  EXPECT_EQ(a.runs, 0);
}

// Leaves the list in the middle of the walk yet answers true, so its removal comes from the
// release and not from the answer.
struct SelfReleasing {
  int runs = 0;
  Task* other = nullptr;
  bool Step() {
    ++runs;
    CoroutineHolder::ReleasePoolable(CoroutineHolder::Poolable::Of<&SelfReleasing::Step>(this));
    return true;
  }
};

TEST_F(CoroutineHolderTest, ACallbackThatReleasesItselfDoesNotMakeTheNextOneSkip) {
  SelfReleasing first;
  Task second{"second"};
  CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Of<&SelfReleasing::Step>(&first));
  CoroutineHolder::HoldPoolable(second.Poolable());
  Frames(2);
  EXPECT_EQ(first.runs, 1);
  // If the removal shifted the list under the walk, second would miss frame 1 and end with 1.
  EXPECT_EQ(second.runs, 2);
}

class Owner : public engine::Component {
  ENGINE_COMPONENT(Owner)
 public:
  int runs = 0;
  bool Step() {
    ++runs;
    return true;
  }
};

TEST_F(CoroutineHolderTest, ACallbackOnADestroyedComponentIsDroppedQuietly) {
  auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
  CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Of<&Owner::Step>(owner));
  Frames(1);
  EXPECT_EQ(owner->runs, 1);
  engine::LogCapture log;
  engine::Destroy(&owner->gameObject());
  Frames(2);
  // The list and the log are checked instead of owner->runs, because owner must not be read after
  // the destroy.
  EXPECT_TRUE(CoroutineHolder::enumerators.empty());
  EXPECT_TRUE(log.Messages().empty());
}

// Counts before its first wait, so starting the routine already adds one. The counter must outlive
// the routine, which writes through the pointer.
engine::Routine CountFrames(int* frames) {
  while (true) {
    ++*frames;
    co_await engine::WaitFrame{};
  }
}

TEST_F(CoroutineHolderTest, HeldRoutinesAndTheHolderSurviveSceneLoads) {
  engine::SceneManager::Register("Holder A", [](engine::Scene&) { engine::GameObject::Create("in A"); });
  engine::SceneManager::Register("Holder B", [](engine::Scene&) { engine::GameObject::Create("in B"); });
  engine::SceneManager::LoadSceneAsync("Holder A");
  Frames(2);
  int frames = 0;
  CoroutineHolder::HoldCoroutine(CountFrames(&frames));
  Task a{"a"};
  CoroutineHolder::HoldPoolable(a.Poolable());
  CoroutineHolder* holder = CoroutineHolder::Instance();
  ASSERT_NE(holder, nullptr);
  // Living in the persistent scene is what lets the holder outlast the change from Holder A to
  // Holder B.
  EXPECT_EQ(holder->gameObject().scene(), engine::SceneManager::PersistentScene());

  engine::SceneManager::LoadSceneAsync("Holder B");
  Frames(4);
  EXPECT_NE(engine::SceneManager::GetSceneByName("Holder B"), nullptr);
  EXPECT_EQ(CoroutineHolder::Instance(), holder);
  // One count comes from the start inside HoldCoroutine and four from the frames. The polled task
  // begins a frame later, hence 4 below.
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(a.runs, 4);
}

TEST_F(CoroutineHolderTest, AbortEndsTheWalkAndTheNextCallbackStartsItAgain) {
  Task a{"a"};
  CoroutineHolder::HoldPoolable(a.Poolable());
  Frames(1);
  CoroutineHolder::abort = true;
  Frames(1);  // the walk runs once more, then ends
  EXPECT_FALSE(CoroutineHolder::running);
  Frames(2);
  EXPECT_EQ(a.runs, 2);
  Task b{"b"};
  CoroutineHolder::HoldPoolable(b.Poolable());  // starts a new walk, which runs at once
  Frames(1);
  EXPECT_TRUE(CoroutineHolder::running);
  // The hold call steps a at once (3) and the frame steps it again (4). b gets the frame's step
  // alone, so it has no part in that first pass.
  EXPECT_EQ(a.runs, 4);
  EXPECT_EQ(b.runs, 1);
}

}  // namespace
