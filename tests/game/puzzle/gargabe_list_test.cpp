/*
 * Checks a list where removing and clearing lower Count but keep Capacity, so later Adds reuse old
 * slots.
 */
#include "game/puzzle/gargabe_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vardeno::brookmere::GargabeList;

TEST(GargabeList, AddAfterRemovingAtTailOverwritesTheStaleSlot) {
  GargabeList<char> l;
  l.Add('A');
  l.Add('B');
  l.Add('C');
  // The argument is how many items to drop, not an index: Count goes from 3 to 1, so 'D' lands in
  // slot 1 over 'B'.
  l.RemoveAtTail(2);
  l.Add('D');
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0], 'A');
  EXPECT_EQ(l[1], 'D');
  EXPECT_EQ(l.Capacity(), 3) << "storage keeps its three slots";
  EXPECT_EQ(l[2], 'C') << "the slot past Count still holds its stale item";
}

TEST(GargabeList, ClearKeepsStorageButHidesStaleItemsFromIndexOf) {
  GargabeList<int> l;
  for (int i = 0; i < 5; ++i) l.Add(i * 10);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Capacity(), 5);
  EXPECT_EQ(l.IndexOf(20), -1);
  l.Add(7);
  EXPECT_EQ(l.IndexOf(7), 0);
  EXPECT_EQ(l.Capacity(), 5);
}

TEST(GargabeList, RemoveAtTailNeverGoesBelowZero) {
  GargabeList<int> l;
  l.Add(1);
  // Asking for 4 of 1 must stop at 0; a Count of -3 would break the next Add's index.
  l.RemoveAtTail(4);
  EXPECT_EQ(l.Count(), 0);
  l.Add(2);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0], 2);
}

TEST(GargabeList, TheRestOfTheListSurfaceFailsLoudly) {
  GargabeList<int> l;
  l.Add(1);
  // Item 1 and index 0 both exist, so these throws mean unsupported, not missing.
  EXPECT_THROW(l.Contains(1), std::logic_error);
  EXPECT_THROW(l.Insert(0, 1), std::logic_error);
  EXPECT_THROW(l.Remove(1), std::logic_error);
  EXPECT_THROW(l.RemoveAt(0), std::logic_error);
  EXPECT_THROW(l.CopyTo(nullptr, 0), std::logic_error);
  EXPECT_FALSE(l.IsReadOnly());
}

}  // namespace
