/*
 * Steps engine routines forward with Frames() and checks when each one resumes, ends or is torn
 * down. The routines leave their trace in g_log, in counters reached through pointers, or in
 * objects whose destructors count, so a test can tell a routine that ended from one that is merely
 * waiting. StartRoutine runs the body up to its first wait before it returns, and the expected
 * counts include that first step. The last part uses the same means to check that nested routines
 * give back their locals and their pooled memory.
 */
#include <string>
#include <vector>

#include "tests/support/engine_test.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// The frame number in each entry lets one list comparison check order and timing together: "f1@1"
// says that the step ran in frame 1.
void Mark(const std::string& what) { g_log.push_back(what + "@" + std::to_string(Time::frameCount())); }

// Marks where Update and LateUpdate fall in a frame, so that a routine's entries can be placed
// between or after them. The ownership tests also use it as the component that a routine belongs
// to.
class Host : public Component {
  ENGINE_COMPONENT(Host)
  // Every frame.
  void Update() override { Mark("update"); }
  // Every frame after updates and routines.
  void LateUpdate() override { Mark("late"); }
};

Routine Frames3() {
  Mark("start");
  co_await WaitFrame{};
  Mark("f1");
  co_await WaitFrame{};
  Mark("f2");
}

Routine EndOfFrame() {
  co_await WaitEndOfFrame{};
  Mark("eof");
}

class RoutineTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The log is a global that outlives each test, so entries of the previous test would otherwise
    // spoil the comparisons.
    g_log.clear();
  }
};

TEST_F(RoutineTest, RunsAtOnceThenResumesBetweenUpdateAndLateUpdate) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  h->StartRoutine(Frames3());
  EXPECT_EQ(g_log, (std::vector<std::string>{"start@0"}));
  Frames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"start@0", "update@1", "f1@1", "late@1", "update@2", "f2@2", "late@2"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdate) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  h->StartRoutine(EndOfFrame());
  Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update@1", "late@1", "eof@1"}));
}

// Writes its finish time through the pointer, so the pointee must outlive the routine. The caller
// starts it at -1, which no finish time equals.
Routine WaitGame(float s, double* doneAt) {
  co_await WaitSeconds{s};
  *doneAt = Time::time();
}

Routine WaitReal(float s, double* doneAt) {
  co_await WaitRealSeconds{s};
  *doneAt = Time::realtimeSinceStartup();
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
  // These values are exact in binary: 0.125 * 1.75 = 0.21875, 8 * 0.21875 = 1.75 and 14 * 0.125 =
  // 1.75. A rounding error therefore cannot shift the expected frame by one.
  Time::SetTimeScale(1.75f);
  double gameDone = -1, realDone = -1;
  StartRoutine(WaitGame(1.75f, &gameDone));
  StartRoutine(WaitReal(1.75f, &realDone));
  int framesToGame = 0, framesToReal = 0;
  // The cap of 200 turns a wait that never ends into a failed expectation instead of a test that
  // hangs.
  for (int i = 1; i <= 200 && (gameDone < 0 || realDone < 0); ++i) {
    Frames(1, 0.125f);
    // Zero stands for "not seen yet", which works because i starts at 1. Later frames leave the
    // first one recorded.
    if (gameDone >= 0 && !framesToGame) framesToGame = i;
    if (realDone >= 0 && !framesToReal) framesToReal = i;
  }
  // 1.75 s of game time passes in 8 frames of 0.125 s at scale 1.75; real time needs 14.
  EXPECT_EQ(framesToGame, 8);
  EXPECT_EQ(framesToReal, 14);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.21875f);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  int checks = 0;
  bool open = false;
  bool done = false;
  // The body reaches checks, open and done through the closure object, so r has to stay alive
  // until the routine has ended. Starting a temporary lambda with captures would leave it
  // dangling.
  auto r = [&]() -> Routine {
    co_await WaitUntil{[&] {
      ++checks;
      return open;
    }};
    done = true;
  };
  StartRoutine(r());
  Frames(3);
  EXPECT_EQ(checks, 3);
  EXPECT_FALSE(done);
  open = true;
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(checks, 4);
}

// Three steps over two frames: one at the start and one after each wait.
Routine Inner(int* steps) {
  ++*steps;
  co_await WaitFrame{};
  ++*steps;
  co_await WaitFrame{};
  ++*steps;
}

Routine Outer(int* steps, bool* outerDone) {
  co_await Inner(steps);
  co_await Inner(steps);
  *outerDone = true;
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheCaller) {
  int steps = 0;
  bool done = false;
  RoutineHandle h = StartRoutine(Outer(&steps, &done));
  // Steps go 1 at the start, 2 after frame 1, then 3 and 4 in frame 2, where the first Inner ends
  // and the second begins. Frame 3 gives 5 and frame 4 gives 6, and the outer routine ends in that
  // same frame.
  EXPECT_EQ(steps, 1);
  Frames(2);
  EXPECT_EQ(steps, 4) << "the second nested routine starts as soon as the first ends";
  EXPECT_TRUE(h.IsRunning());
  Frames(2);
  EXPECT_EQ(steps, 6);
  EXPECT_TRUE(done);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsForItsEnd) {
  int steps = 0;
  bool after = false;
  RoutineHandle first = StartRoutine(Inner(&steps));
  // The handle is a parameter, so the coroutine keeps its own copy; after is reached through the
  // closure.
  auto waiter = [&](RoutineHandle other) -> Routine {
    co_await other;
    after = true;
  };
  StartRoutine(waiter(first));
  Frames(2);
  EXPECT_FALSE(first.IsRunning());
  // One more frame leaves the waiter time to notice the end. The test does not fix in which of the
  // two frames it resumes.
  Frames(1);
  EXPECT_TRUE(after);
}

// Placed as a local in a coroutine, it counts when that coroutine's frame is destroyed, whether or
// not the body ran to its end.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// Has no end of its own, so it leaves only by being stopped or by losing its owner. It takes one
// step at the start and one per frame: 1 + 2 = 3 after two frames.
Routine Guarded(int* steps, int* destroyed) {
  Guard g{destroyed};
  for (;;) {
    ++*steps;
    co_await WaitFrame{};
  }
}

TEST_F(RoutineTest, StoppingRunsNoFurtherStepAndFreesTheRoutine) {
  int steps = 0, destroyed = 0;
  RoutineHandle h = StartRoutine(Guarded(&steps, &destroyed));
  Frames(2);
  EXPECT_EQ(steps, 3);
  h.Stop();
  // No frame has passed since Stop, so the locals are destroyed within the call itself.
  EXPECT_EQ(destroyed, 1);
  Frames(3);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(h.IsRunning());
  h.Stop();  // harmless
}

TEST_F(RoutineTest, OwnerDeactivationStopsButDisablingDoesNot) {
  int steps = 0, destroyed = 0;
  auto* g = GameObject::Create("h");
  auto* host = g->AddComponent<Host>();
  RoutineHandle h = host->StartRoutine(Guarded(&steps, &destroyed));
  host->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(steps, 3) << "a disabled component's routines go on";
  g->SetActive(false);
  // Deactivation ends the routine at once, before another frame runs.
  EXPECT_FALSE(h.IsRunning());
  Frames(2);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(host->StartRoutine(Guarded(&steps, &destroyed)).IsRunning() == false)
      << "no routine starts on an inactive object";
}

TEST_F(RoutineTest, OwnerDestructionStopsRoutines) {
  int steps = 0, destroyed = 0;
  auto* g = GameObject::Create("h");
  RoutineHandle h = g->AddComponent<Host>()->StartRoutine(Guarded(&steps, &destroyed));
  Destroy(g);
  // The effect of Destroy is checked only after a frame has passed, unlike that of
  // SetActive(false) in the test before.
  Frames(1);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, AThrowingRoutineIsReportedAndDropped) {
  // Must exist before the frame in which the routine throws, or the report would be missed. The
  // exception comes on the first resume, inside Frames(), and must not escape from there.
  LogCapture log;
  auto bad = []() -> Routine {
    co_await WaitFrame{};
    throw std::runtime_error("boom");
  };
  RoutineHandle h = StartRoutine(bad());
  Frames(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(log.ContainsSubstring("boom"));
}

}  // namespace

namespace {

// Conditions hold plain values only (WaitUntil refuses owning closures at compile time,
// because the compiler mis-destroys them inside co_await expressions).
struct Counted {
  // Copies and moves add one as well, so each destructor call has its match. A leaked local leaves
  // the count above zero and one destroyed twice pushes it below.
  static inline int live = 0;
  Counted() { ++live; }
  Counted(const Counted&) { ++live; }
  Counted(Counted&&) noexcept { ++live; }
  ~Counted() { --live; }
};

// The conditions capture raw pointers. The one to the shared integer stays valid because shared is
// a local of this coroutine and lives on across the waits.
Routine ConditionAfterLocals(bool* open, int* steps) {
  Counted local;
  auto shared = std::make_shared<int>(1);
  int* value = shared.get();
  co_await WaitUntil{[value, open] { return *open && *value == 1; }};
  ++*steps;
  co_await WaitWhile{[open] { return !*open; }};
  ++*steps;
}

Routine NestedHolder(bool* open, int* steps) {
  Counted local;
  co_await ConditionAfterLocals(open, steps);
}

TEST_F(RoutineTest, NestedRoutinesReleaseTheirFramesExactlyOnce) {
  Counted::live = 0;
  bool open = false;
  int steps = 0;
  // Taken as a baseline, since other frames may already be outstanding when the test begins.
  size_t framesBefore = FramePool::Outstanding();
  RoutineHandle done = StartRoutine(NestedHolder(&open, &steps));
  Frames(2);
  // One local belongs to NestedHolder and one to ConditionAfterLocals, both held while the inner
  // condition is false.
  EXPECT_EQ(Counted::live, 2);
  open = true;
  Frames(2);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(done.IsRunning());
  EXPECT_EQ(Counted::live, 0);

  open = false;
  // The second round stops the outer routine while the inner one still waits, so cleanup has to
  // pass through both levels without either body finishing.
  RoutineHandle stopped = StartRoutine(NestedHolder(&open, &steps));
  Frames(1);
  stopped.Stop();
  EXPECT_EQ(Counted::live, 0) << "stopping frees the nested frames";
  Frames(1);
  EXPECT_EQ(FramePool::Outstanding(), framesBefore) << "frames and stored conditions went back to the pool";
}

}  // namespace
