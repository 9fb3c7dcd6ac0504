#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Event;

// Listeners that change the list while it is raised: the ones present when raising began are
// called once each, in order; additions wait for the next raising; a removed listener is not
// called.
TEST(EventTest, ListenersChangingTheListWhileRaisedAreHandledInOrder) {
  Event<int> event;
  std::vector<std::string> calls;
  int self = 0, later = 0;
  self = event.Add([&](int v) {
    calls.push_back("self " + std::to_string(v));
    event.Remove(self);
  });
  event.Add([&](int v) {
    calls.push_back("adder " + std::to_string(v));
    if (later == 0) later = event.Add([&](int w) { calls.push_back("later " + std::to_string(w)); });
  });
  int victim = 0;
  event.Add([&](int v) {
    calls.push_back("remover " + std::to_string(v));
    event.Remove(victim);
  });
  victim = event.Add([&](int v) { calls.push_back("victim " + std::to_string(v)); });
  EXPECT_EQ(event.Count(), 4u);

  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "adder 1", "remover 1"}));
  EXPECT_EQ(event.Count(), 3u);  // adder, remover, later

  calls.clear();
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"adder 2", "remover 2", "later 2"}));
}

TEST(EventTest, ClearWhileRaisedStopsTheRestAndKeepsTheRunningCallbackAlive) {
  Event<> event;
  auto owned = std::make_shared<int>(7);
  int seen = 0, after = 0;
  event.Add([&, owned] {
    event.Clear();
    seen = *owned;  // still alive: the event was cleared by this very callback
  });
  event.Add([&] { ++after; });
  owned.reset();
  event.Invoke();
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(event.Empty());
}

TEST(EventTest, NestedRaisingCallsEachListenerAgain) {
  Event<int> event;
  std::vector<int> calls;
  event.Add([&](int depth) {
    calls.push_back(depth);
    if (depth == 0) event.Invoke(1);
  });
  event.Invoke(0);
  EXPECT_EQ(calls, (std::vector<int>{0, 1}));
}

}  // namespace
