/*
 * Checks which part of the screen has to be redrawn when one frame is compared with the last one
 * drawn. A frame is traced by BeginFrame and one Add for each thing in drawing order; Finish then
 * answers None, Part or Whole, with a bounding region and separate parts. Commit makes the traced
 * frame the one that later frames are compared with, so a frame finished but not committed leaves
 * its changes pending. Things may be marked ambient, and Finish can report that only those changed
 * or hold them back for a later frame. The last test covers ProjectedBounds, which turns 3D points
 * into a pixel rectangle.
 */
#include "engine/render/frame_damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

constexpr int W = 100, H = 80;
const int A = 1, B = 2, C = 3;  // keys: any distinct addresses

// One traced thing. The hash stands for its look: a new hash in the same rect is a change, just as
// a new place is.
struct Item {
  const void* key;
  uint64_t hash;
  RectInt rect;
};

class FrameDamageTest : public ::testing::Test {
 protected:
  // Traces one frame and commits it.
  void Draw(const std::vector<Item>& items) {
    Trace(items);
    // Finish comes before Commit in each sequence here, even where its answer is not needed.
    RectInt unused;
    damage.Finish(&unused);
    damage.Commit();
  }
  // Stops short of Finish, so that the test can look at the answer and choose whether to commit.
  void Trace(const std::vector<Item>& items, int width = W, int height = H) {
    damage.BeginFrame(width, height);
    for (const Item& i : items) damage.Add(i.key, i.hash, i.rect);
  }
  FrameDamage damage;
  const std::vector<Item> scene{{&A, 1, RectInt(0, 0, 10, 10)}, {&B, 2, RectInt(20, 20, 10, 10)},
                                {&C, 3, RectInt(50, 40, 10, 10)}};
};

TEST_F(FrameDamageTest, TheFirstFrameAndAResizedOneAreDrawnWhole) {
  Trace(scene);
  RectInt r;
  EXPECT_EQ(damage.Finish(&r), EFrameDamage::Whole);
  damage.Commit();
  Trace(scene, W + 1, H);
  EXPECT_EQ(damage.Finish(&r), EFrameDamage::Whole);
  damage.Commit();
  // The same things at the same size would otherwise give None; Invalidate drops the frame they
  // would be compared with.
  damage.Invalidate();
  Trace(scene, W + 1, H);
  EXPECT_EQ(damage.Finish(&r), EFrameDamage::Whole);
}

TEST_F(FrameDamageTest, ChangesDamageWhereTheThingWasAndWhereItIs) {
  struct Case {
    const char* what;
    std::vector<Item> next;
    EFrameDamage expected;
    RectInt region;
  };
  // A move damages the bounds of the old and the new place: B from 20..30 x 20..30 to 30..40 x
  // 25..35 gives 20..40 x 20..35. A swap in drawing order damages both things although neither
  // changed, since a different one may now be on top. The added item reuses key A, so a key may
  // occur more than once in a frame.
  const Case cases[] = {
      {"nothing changed", scene, EFrameDamage::None, {}},
      {"B moved", {scene[0], {&B, 9, RectInt(30, 25, 10, 10)}, scene[2]}, EFrameDamage::Part, RectInt(20, 20, 20, 15)},
      {"B recoloured in place", {scene[0], {&B, 9, RectInt(20, 20, 10, 10)}, scene[2]}, EFrameDamage::Part,
       RectInt(20, 20, 10, 10)},
      {"B gone", {scene[0], scene[2]}, EFrameDamage::Part, RectInt(20, 20, 10, 10)},
      {"an item added after B", {scene[0], scene[1], {&A, 7, RectInt(70, 5, 5, 5)}, scene[2]}, EFrameDamage::Part,
       RectInt(70, 5, 5, 5)},
      {"B and C swapped in drawing order", {scene[0], scene[2], scene[1]}, EFrameDamage::Part,
       RectInt(20, 20, 40, 30)},
      {"a change off screen", {scene[0], scene[1], scene[2], {&A, 5, RectInt()}}, EFrameDamage::None, {}},
      {"a change covering the screen", {scene[0], {&B, 9, RectInt(0, 0, W, H)}, scene[2]}, EFrameDamage::Whole, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the scene as the last drawn frame; the trace of the case before was
    // never committed.
    damage.Invalidate();
    Draw(scene);
    Trace(c.next);
    RectInt region;
    EXPECT_EQ(damage.Finish(&region), c.expected);
    // The region is compared for Part alone; the other cases leave their expected region empty.
    if (c.expected == EFrameDamage::Part) {
      EXPECT_EQ(region, c.region);
    }
  }
}

TEST_F(FrameDamageTest, AFrameNotDrawnStaysInTheNextFramesDamage) {
  Draw(scene);
  Trace({scene[0], {&B, 9, RectInt(30, 20, 10, 10)}, scene[2]});
  RectInt region;
  ASSERT_EQ(damage.Finish(&region), EFrameDamage::Part);  // held back: not committed
  // Compared with the committed scene and not with the trace held back: B's 20..30 joined with
  // 40..50 gives x 20..50. Measured from the skipped frame, the region would start at 30 and leave
  // the old picture of B on screen.
  Trace({scene[0], {&B, 10, RectInt(40, 20, 10, 10)}, scene[2]});
  ASSERT_EQ(damage.Finish(&region), EFrameDamage::Part);
  EXPECT_EQ(region, RectInt(20, 20, 30, 10));  // from where B was last drawn to where it is
  damage.Commit();
  Trace({scene[0], {&B, 10, RectInt(40, 20, 10, 10)}, scene[2]});
  EXPECT_EQ(damage.Finish(&region), EFrameDamage::None);
}

// The two changes span 0..10 x 0..30. Counting B as well would stretch the region to 70 x 70.
TEST_F(FrameDamageTest, WhatIsDrawnBetweenTwoChangesIsNotDamage) {
  // A and C change in place; B, drawn between them and elsewhere on screen, does not.
  const std::vector<Item> first{{&A, 1, RectInt(0, 0, 10, 10)}, {&B, 2, RectInt(60, 60, 10, 10)},
                                {&C, 3, RectInt(0, 20, 10, 10)}};
  Draw(first);
  Trace({{&A, 4, RectInt(0, 0, 10, 10)}, first[1], {&C, 5, RectInt(0, 20, 10, 10)}});
  RectInt region;
  ASSERT_EQ(damage.Finish(&region), EFrameDamage::Part);
  EXPECT_EQ(region, RectInt(0, 0, 10, 30));
}

// Only differences all in traces that are ambient in both frames make an ambient-only frame.
TEST_F(FrameDamageTest, TellsAFrameWhoseOnlyChangesAreAmbient) {
  // The two key lists say which things are marked ambient in the frame before and in the one under
  // test.
  struct Case {
    const char* what;
    std::vector<Item> next;
    std::vector<const void*> ambientBefore, ambientNow;
    bool ambientOnly;
  };
  const std::vector<Item> bMoved{scene[0], {&B, 9, RectInt(30, 25, 10, 10)}, scene[2]};
  // Appearing or going does not count as ambient, whatever the mark, because the thing is traced
  // in only one of the two frames. A single change that is not ambient also makes the answer
  // false.
  const Case cases[] = {
      {"an ambient thing moved", bMoved, {&B}, {&B}, true},
      {"an ambient thing and another moved", {scene[0], bMoved[1], {&C, 9, RectInt(50, 40, 10, 10)}}, {&B}, {&B},
       false},
      {"a thing that was not ambient moved", bMoved, {&A, &C}, {&A, &C}, false},
      {"a thing moved as it became ambient", bMoved, {}, {&B}, false},
      {"a thing appeared beside an ambient change", {scene[0], bMoved[1], scene[2], {&A, 7, RectInt(70, 5, 5, 5)}},
       {&B}, {&A, &B}, false},
      {"an ambient thing went", {scene[0], scene[2]}, {&B}, {&B}, false},
  };
  // The mark is looked up by key, so two items with the same key get the same mark.
  auto trace = [&](const std::vector<Item>& items, const std::vector<const void*>& ambient) {
    damage.BeginFrame(W, H);
    for (const Item& i : items)
      damage.Add(i.key, i.hash, i.rect, std::find(ambient.begin(), ambient.end(), i.key) != ambient.end());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    damage.Invalidate();
    trace(scene, c.ambientBefore);
    // Set to true first, so that the check below shows Finish really writes false.
    bool ambientOnly = true;
    RectInt region;
    EXPECT_EQ(damage.Finish(&region, &ambientOnly), EFrameDamage::Whole);
    EXPECT_FALSE(ambientOnly) << "a frame drawn whole for being the first";
    damage.Commit();
    trace(c.next, c.ambientNow);
    ASSERT_EQ(damage.Finish(&region, &ambientOnly), EFrameDamage::Part);
    EXPECT_EQ(ambientOnly, c.ambientOnly);
  }
}

// On a screen large enough for parts to stay apart: changes far from one another are drawn
// each in its own part, near ones in one, and never more than MAX_PARTS parts.
TEST_F(FrameDamageTest, ChangesFarApartAreDrawnEachInItsOwnPart) {
  constexpr int BIG_W = 1000, BIG_H = 800;
  const int D = 4, E = 5;
  struct Case {
    const char* what;
    std::vector<RectInt> changed;  // each a thing recoloured in place
    std::vector<RectInt> parts;
  };
  // Side by side, the joint bounds are 40 x 10, only twice the pixels changed. Far apart they
  // would be 910 x 710 for two changes of 100 pixels each. Of the five squares the last two are
  // nearest, 200 pixels apart against 350 or more, and join to x 0..400. The changes in opposite
  // corners have the whole screen as bounds, yet the answer is still Part: a caller has to draw by
  // parts to gain from it.
  const Case cases[] = {
      {"far apart", {RectInt(0, 0, 10, 10), RectInt(900, 700, 10, 10)}, {RectInt(0, 0, 10, 10), RectInt(900, 700, 10, 10)}},
      {"side by side", {RectInt(0, 0, 10, 10), RectInt(30, 0, 10, 10)}, {RectInt(0, 0, 40, 10)}},
      {"overlapping", {RectInt(0, 0, 200, 200), RectInt(150, 150, 200, 200)}, {RectInt(0, 0, 350, 350)}},
      {"in opposite corners", {RectInt(0, 0, 10, 10), RectInt(990, 790, 10, 10)}, {RectInt(0, 0, 10, 10), RectInt(990, 790, 10, 10)}},
      {"one too many: the two nearest join",
       {RectInt(0, 0, 100, 100), RectInt(450, 0, 100, 100), RectInt(900, 0, 100, 100), RectInt(0, 700, 100, 100),
        RectInt(300, 700, 100, 100)},
       {RectInt(0, 0, 100, 100), RectInt(450, 0, 100, 100), RectInt(900, 0, 100, 100), RectInt(0, 700, 400, 100)}},
      {"a thin row joins: its bounds cost less than another part",
       {RectInt(0, 0, 10, 10), RectInt(500, 0, 10, 10)}, {RectInt(0, 0, 510, 10)}},
  };
  const int* keys[] = {&A, &B, &C, &D, &E};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    damage.Invalidate();
    std::vector<Item> before, after;
    for (size_t i = 0; i < c.changed.size(); ++i) {
      before.push_back({keys[i], 1, c.changed[i]});
      // Only the hash differs, so each thing damages exactly its own rect.
      after.push_back({keys[i], 2, c.changed[i]});
    }
    Trace(before, BIG_W, BIG_H);
    RectInt region;
    damage.Finish(&region);
    damage.Commit();
    Trace(after, BIG_W, BIG_H);
    ASSERT_EQ(damage.Finish(&region), EFrameDamage::Part);
    std::vector<RectInt> parts = damage.parts();
    // The test does not rely on the order of the parts, so both lists are sorted by y, then x.
    auto order = [](const RectInt& a, const RectInt& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); };
    std::sort(parts.begin(), parts.end(), order);
    std::vector<RectInt> expected = c.parts;
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(parts, expected);
    // The region must be the bounds of all parts together, worked out here from the expected ones.
    RectInt bounds = expected[0];
    for (const RectInt& r : expected) {
      int x0 = std::min(bounds.x, r.x), y0 = std::min(bounds.y, r.y);
      bounds = RectInt(x0, y0, std::max(bounds.xMax(), r.xMax()) - x0, std::max(bounds.yMax(), r.yMax()) - y0);
    }
    EXPECT_EQ(region, bounds);
  }
}

// Held back, an ambient change away from the rest is left out of the frame and stays in the
// next one's damage; one that touches the rest is drawn with it; alone, it is not held.
TEST_F(FrameDamageTest, HeldAmbientChangesWaitUnlessTheyTouchTheRest) {
  constexpr int BIG_W = 1000, BIG_H = 800;
  const RectInt button(800, 600, 50, 50), hero(100, 100, 20, 40);
  // The hero keeps its hash and changes by place alone; the button keeps its place and changes by
  // look alone.
  auto trace = [&](const RectInt& heroAt, uint64_t buttonLook) {
    damage.BeginFrame(BIG_W, BIG_H);
    damage.Add(&A, 1, heroAt, true);
    damage.Add(&B, buttonLook, button);
  };
  RectInt region;
  bool ambientOnly = true;
  trace(hero, 1);
  damage.Finish(&region);
  damage.Commit();

  const RectInt heroMoved(104, 100, 20, 40);
  trace(heroMoved, 2);
  // The third argument asks for ambient changes to be held back.
  ASSERT_EQ(damage.Finish(&region, &ambientOnly, true), EFrameDamage::Part);
  EXPECT_FALSE(ambientOnly);
  EXPECT_EQ(damage.parts(), std::vector<RectInt>{button}) << "the hero waits";
  // Commits the button's new look, but the hero still counts as drawn at x 100, which the next
  // trace relies on.
  damage.Commit();

  trace(heroMoved, 2);
  ASSERT_EQ(damage.Finish(&region, &ambientOnly, true), EFrameDamage::Part);
  EXPECT_TRUE(ambientOnly) << "only the hero's move is left, not held on its own";
  EXPECT_EQ(region, RectInt(100, 100, 24, 40)) << "from where it was last drawn";
  // Finish can be asked again about the same trace. With nothing else changed, holding or not
  // gives the same region, x 100..124.
  EXPECT_EQ(damage.Finish(&region, &ambientOnly, false), EFrameDamage::Part);
  EXPECT_EQ(region, RectInt(100, 100, 24, 40));
  damage.Commit();

  // The hero's new place, 840..860 x 600..640, overlaps the button at 800..850 x 600..650, so it
  // cannot wait: they join to 800..860 x 600..650. Its old place becomes a part too, or a stale
  // hero would stay there.
  const RectInt heroAtButton(840, 600, 20, 40);
  trace(heroAtButton, 3);
  ASSERT_EQ(damage.Finish(&region, &ambientOnly, true), EFrameDamage::Part);
  std::vector<RectInt> parts = damage.parts();
  EXPECT_EQ(parts.size(), 2u) << "where the hero was, and the button with the hero on it";
  EXPECT_NE(std::find(parts.begin(), parts.end(), RectInt(800, 600, 60, 50)), parts.end());
}

TEST(ProjectedBounds, CoversTheProjectedPointsWithAMarginInsideTheViewport) {
  // Pixels as world units: an orthographic projection of the viewport's own size.
  Matrix4x4 ortho = glm::ortho(0.0f, 100.0f, 0.0f, 80.0f, -1.0f, 1.0f);
  RectInt vp(0, 0, 100, 80);
  // Compares the four edges, not the sizes, and lets each be off by one pixel for rounding.
  auto near = [](const RectInt& r, const RectInt& expected) {
    int d = std::max({std::abs(r.x - expected.x), std::abs(r.y - expected.y), std::abs(r.xMax() - expected.xMax()),
                      std::abs(r.yMax() - expected.yMax())});
    return d <= 1;
  };
  Vector3 square[] = {{10, 10, 0}, {20, 10, 0}, {20, 30, 0}, {10, 30, 0}};
  // The points span 10..20 x 10..30; two pixels to spare on each side give 8..22 x 8..32.
  RectInt r = ProjectedBounds(square, 4, sizeof(Vector3), ortho, vp);
  EXPECT_TRUE(near(r, RectInt(8, 8, 14, 24))) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  Vector3 edge[] = {{-50, 70, 0}, {5, 120, 0}};
  r = ProjectedBounds(edge, 2, sizeof(Vector3), ortho, vp);
  EXPECT_TRUE(near(r, RectInt(0, 68, 7, 12))) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  // Exact, unlike the check above: a rect one pixel outside the viewport would still pass as near.
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.yMax(), 80);
  Vector3 away[] = {{200, 200, 0}, {300, 300, 0}};
  EXPECT_EQ(ProjectedBounds(away, 2, sizeof(Vector3), ortho, vp).width, 0);
  // A point behind a perspective camera's eye could project anywhere.
  Matrix4x4 persp = glm::perspective(1.0f, 1.25f, 0.1f, 100.0f);
  // The points lie on either side of the eye. Dividing by a negative w would mirror a point to a
  // misleading place, so the whole viewport is the only answer that misses nothing.
  Vector3 behind[] = {{0, 0, -5}, {0, 0, 5}};
  EXPECT_EQ(ProjectedBounds(behind, 2, sizeof(Vector3), persp, vp), vp);
}

}  // namespace
