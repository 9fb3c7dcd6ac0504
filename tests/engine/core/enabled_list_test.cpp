/*
 * Checks that a list of enabled members keeps the order in which they were added while others come
 * and go. Each member carries its own Slot, which the list uses to find and remove it.
 */
#include "engine/core/enabled_list.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Member {
  int id;
  EnabledList<Member>::Slot slot;
};

std::vector<int> Ids(EnabledList<Member>& list) {
  std::vector<int> ids;
  for (Member* m : list.items()) ids.push_back(m->id);
  return ids;
}

TEST(EnabledList, KeepsEnableOrderThroughRemovalsAndReadds) {
  EnabledList<Member> list;
  Member a{1, {}}, b{2, {}}, c{3, {}}, d{4, {}};
  for (Member* m : {&a, &b, &c, &d}) list.Add(m, m->slot);
  list.Add(&b, b.slot);  // already listed: stays where it is
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
  list.Remove(b.slot);
  list.Remove(b.slot);  // twice is harmless
  list.Remove(d.slot);
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
  // Slots moved by the closing up still remove the right member.
  list.Add(&b, b.slot);
  // Removing b earlier moved c forward, so its slot must have been updated or the wrong member
  // would go.
  list.Remove(c.slot);
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
  list.Remove(a.slot);
  list.Add(&d, d.slot);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 4}));
}

TEST(EnabledList, ACopyStartsUnlisted) {
  EnabledList<Member> list;
  Member a{1, {}};
  list.Add(&a, a.slot);
  // The copied slot must not claim the place of a, or removing one would disturb the other.
  Member copy = a;
  copy.id = 2;
  EXPECT_TRUE(a.slot.listed());
  EXPECT_FALSE(copy.slot.listed());
  list.Add(&copy, copy.slot);
  list.Remove(a.slot);
  EXPECT_EQ(Ids(list), (std::vector<int>{2}));
}

}  // namespace
