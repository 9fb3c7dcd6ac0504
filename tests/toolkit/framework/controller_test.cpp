/*
 * Tests the generic controller, container and player templates with a stand-alone trio that plays
 * no media, only counts time down. Play() picks containers by mode, id or index; the chosen
 * container logs its index and returns a player, which the controller files under the container's
 * id. Stepped frames then run the players, and those whose time is up or that were aborted leave
 * their list. Pause, Resume, Abort and GetLifetime all work on those lists.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_test.h"
#include "tests/toolkit/support/resource_root.h"
#include "toolkit/framework/controller.h"

using namespace vardeno::tools;

namespace {

// Container indexes in the order they were played. It is global because containers are copied into
// the controller, and SetUp clears it so that no test sees another's entries.
std::vector<int> g_played;

// A player that lasts a given time (-1: until aborted), counting down once per frame.
class TimedPlayer : public PlayerOf<int> {
 public:
  // The -1 check must come with the comparison: -1 is also <= 0, so an endless player would
  // otherwise be released at once.
  bool ReleaseCondition() override { return lifetime != -1 && lifetime <= 0; }
  void Updating() override {
    // Endless players are not counted down. Subtracting 0.25 from -1 would give -1.25, which no
    // longer means endless and would meet the release condition.
    if (lifetime != -1) lifetime -= engine::Time::deltaTime();
  }
};

class TimedContainer : public ContainerOf<TimedPlayer> {
 public:
  int index = 0;
  float duration = 1;
  std::shared_ptr<TimedPlayer> Play(engine::Transform&) override {
    g_played.push_back(index);
    auto p = std::make_shared<TimedPlayer>();
    p->elements = index;
    p->lifetime = duration;
    p->Hold();
    return p;
  }
};

class TimedController : public ControllerOf<TimedContainer, TimedPlayer> {
  ENGINE_COMPONENT(TimedController)
};

class ControllerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_played.clear();
  }
  // Ids may repeat, and index records each container's place, so g_played can tell containers with
  // the same id apart. A container without a matching duration lasts 1 s.
  TimedController* Make(Controller::Mode mode, std::vector<std::string> ids, std::vector<float> durations = {}) {
    auto* c = engine::GameObject::Create("controller")->AddComponent<TimedController>();
    c->playMode = mode;
    for (size_t i = 0; i < ids.size(); ++i) {
      TimedContainer t;
      t.name.value = ids[i];
      t.index = static_cast<int>(i);
      t.duration = i < durations.size() ? durations[i] : 1.0f;
      c->resources.push_back(t);
    }
    return c;
  }
};

TEST_F(ControllerTest, LoopAdvancesBeforePlaying) {
  TimedController* c = Make(Controller::Mode::Loop, {"a", "b", "c"});
  for (int i = 0; i < 4; ++i) c->Play();
  EXPECT_EQ(g_played, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(ControllerTest, LoopWithOneResourcePlaysIt) {
  TimedController* c = Make(Controller::Mode::Loop, {"a"});
  c->Play();
  c->Play();
  EXPECT_EQ(g_played, (std::vector<int>{0, 0}));
}

// SetIndex limits the value to the list: 7 becomes 2 and -3 becomes 0.
TEST_F(ControllerTest, PositionIsClampedBySetIndex) {
  TimedController* c = Make(Controller::Mode::Position, {"a", "b", "c"});
  c->SetIndex(7);
  c->Play();
  c->SetIndex(-3);
  c->Play();
  EXPECT_EQ(g_played, (std::vector<int>{2, 0}));
}

TEST_F(ControllerTest, AllPlaysEveryContainerInOrderAndFilesEachPlayer) {
  TimedController* c = Make(Controller::Mode::All, {"a", "b", "a"});
  c->Play();
  EXPECT_EQ(g_played, (std::vector<int>{0, 1, 2}));
  // Containers 0 and 2 share the id a, so their players end up in one list.
  EXPECT_EQ(c->GetPlayers("a")->size(), 2u);
  EXPECT_EQ(c->GetPlayers("b")->size(), 1u);
  EXPECT_EQ((*c->GetPlayers("a"))[0]->controllerId, "a");
}

TEST_F(ControllerTest, RandomStaysInRange) {
  TimedController* c = Make(Controller::Mode::Random, {"a", "b", "c"});
  engine::Random::InitState(7);
  for (int i = 0; i < 200; ++i) c->Play();
  std::vector<int> seen(3, 0);
  for (int i : g_played) {
    ASSERT_GE(i, 0);
    ASSERT_LT(i, 3);
    ++seen[static_cast<size_t>(i)];
  }
  // Staying in range is not enough: the counts also show that each of the three containers is
  // reached within the 200 draws.
  for (int n : seen) EXPECT_GT(n, 0);
}

// Playing by id or index bypasses the Random mode. The id a plays containers 0 and 2 in order,
// index 1 plays one container, and index 9 does nothing.
TEST_F(ControllerTest, PlayingByIdPlaysEveryMatchingContainer) {
  TimedController* c = Make(Controller::Mode::Random, {"a", "b", "a"});
  c->Play(std::string("a"));
  EXPECT_EQ(g_played, (std::vector<int>{0, 2}));
  c->Play(1);
  c->Play(9);
  EXPECT_EQ(g_played, (std::vector<int>{0, 2, 1}));
}

TEST_F(ControllerTest, NoResourcesPlaysNothing) {
  TimedController* c = Make(Controller::Mode::Loop, {});
  c->Play();
  c->Pause("x");
  c->Abort("x");
  EXPECT_TRUE(g_played.empty());
  // An id that has never been played gives no list, which differs from the empty list left after
  // its players have been released.
  EXPECT_FALSE(c->GetPlayers("x").has_value());
}

// GetLifetime folds the live players: an endless one makes the answer -1.
struct LifetimeCase {
  std::vector<float> lifetimes;
  float expected;
};
// GoogleTest finds this overload by argument type and uses it to show a readable parameter when a
// case fails.
void PrintTo(const LifetimeCase& c, std::ostream* os) {
  *os << "{";
  for (float l : c.lifetimes) *os << " " << l;
  *os << " } -> " << c.expected;
}
class LifetimeTest : public ControllerTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(LifetimeTest, EndlessWinsElseTheLongest) {
  // A shared id puts all the players in one list, which GetLifetime then folds. In the first case
  // a plain maximum would give 3, but the -1 has to win; with no players the answer is 0.
  std::vector<std::string> ids(GetParam().lifetimes.size(), "x");
  TimedController* c = Make(Controller::Mode::All, ids, GetParam().lifetimes);
  c->Play();
  EXPECT_FLOAT_EQ(c->GetLifetime("x"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Folds, LifetimeTest,
                         ::testing::Values(LifetimeCase{{1.5f, -1.0f, 3.0f}, -1.0f}, LifetimeCase{{-1.0f, 3.0f}, -1.0f},
                                           LifetimeCase{{1.5f, 3.0f}, 3.0f}, LifetimeCase{{}, 0.0f}));

TEST_F(ControllerTest, AReleasedPlayerLeavesItsList) {
  TimedController* c = Make(Controller::Mode::Position, {"a"}, {0.5f});
  c->Play();
  ASSERT_EQ(c->GetPlayers("a")->size(), 1u);
  // 29 frames come to about 0.483 s and 31 to about 0.517 s. Checking on either side of the 30th
  // frame keeps the result from depending on how the float countdown rounds at 0.5 s.
  Frames(29, 1.0f / 60.0f);
  EXPECT_EQ(c->GetPlayers("a")->size(), 1u);
  Frames(2, 1.0f / 60.0f);
  EXPECT_TRUE(c->GetPlayers("a")->empty());
}

TEST_F(ControllerTest, APausedPlayerKeepsItsTimeAndAnAbortedOneGoesAtItsNextStep) {
  TimedController* c = Make(Controller::Mode::Position, {"a"}, {1.0f});
  c->Play();
  std::shared_ptr<TimedPlayer> p = (*c->GetPlayers("a"))[0];
  Frames(1, 0.25f);
  c->Pause();
  Frames(8, 0.25f);
  // Only the frame before the pause counted: 1.0 - 0.25 leaves 0.75, and the eight paused frames,
  // 2 s in all, took nothing off.
  EXPECT_FLOAT_EQ(p->Lifetime(), 0.75f);
  EXPECT_TRUE(p->IsPaused());
  // Aborting while paused releases at the next step.
  c->Abort("a");
  Frames(1, 0.25f);
  EXPECT_TRUE(c->GetPlayers("a")->empty());
}

TEST_F(ControllerTest, ResumeContinuesTheCountdown) {
  TimedController* c = Make(Controller::Mode::Position, {"a"}, {0.5f});
  c->Play();
  c->Pause("a");
  // These four paused frames would use up the 0.5 s twice over. After Resume() the full time is
  // still left, so the player survives one 0.25 s step and goes on the second.
  Frames(4, 0.25f);
  c->Resume();
  Frames(1, 0.25f);
  EXPECT_EQ(c->GetPlayers("a")->size(), 1u);
  Frames(1, 0.25f);
  EXPECT_TRUE(c->GetPlayers("a")->empty());
}

TEST_F(ControllerTest, AnEndlessPlayerStaysUntilAborted) {
  TimedController* c = Make(Controller::Mode::Position, {"a"}, {-1.0f});
  c->Play();
  Frames(120);
  EXPECT_EQ(c->GetPlayers("a")->size(), 1u);
  c->Abort();
  Frames(1);
  EXPECT_TRUE(c->GetPlayers("a")->empty());
}

// A copy takes over the resources but not the live players, and the reference in its container
// must point to the copy, not to the controller it was made from.
TEST_F(ControllerTest, ACopiedControllerStartsWithoutPlayers) {
  TimedController* c = Make(Controller::Mode::Position, {"a"}, {-1.0f});
  c->Play();
  auto* copy = engine::Instantiate(*c);
  EXPECT_FALSE(copy->GetPlayers("a").has_value());
  ASSERT_EQ(copy->resources.size(), 1u);
  EXPECT_EQ(copy->resources[0].reference.Get(), copy);
}

TEST_F(ControllerTest, ResetIsNotSupported) {
  TimedPlayer p;
  try {
    p.Reset();
    // Reached only if Reset() returns normally, so a version that does nothing fails the test as
    // well.
    FAIL() << "Reset returned";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Si c'est call, c'est que tu en as besoin, donc implemente le :]]]");
  }
}

TEST_F(ControllerTest, AContainersNameComesFromItsGuidTable) {
  // The temporary root stays in scope for the whole test, so the table can be found when Name()
  // looks up the ids. The authored value is an id, not a display name: 09ab gives Door, and the
  // unlisted ffff gives an empty string.
  testsupport::ResourceRoot root("GuidTable");
  root.Write("GUIDs/Sounds", R"({"IsDefault": true, "entries": [{"name": "Splash", "id": "7f1c"}, {"name": "Door", "id": "09ab"}]})");
  TimedController* c = Make(Controller::Mode::Loop, {"09ab", "ffff"});
  EXPECT_EQ(c->resources[0].Name(), "Door");
  EXPECT_EQ(c->resources[1].Name(), "");
  GUIDs::GUID fresh;
  EXPECT_EQ(fresh.id.size(), 36u);
  EXPECT_TRUE(fresh.name.empty());
}

}  // namespace
