// The inventory's looping carousel: doubling, focus, steps and tilts.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/equal_horizontal_layout_group.h"
#include "tests/support/engine_test.h"

namespace {

using vardeno::brookmere::EqualHorizontalLayoutGroup;

class Carousel : public testsupport::EngineTest {
 protected:
  // Builds a carousel whose elements have the IDs 0, 10, 20 and so on, so that an ID cannot be
  // mistaken for a position. The focus is such an ID: 10 picks "B" out of {"A", "B"}. All elements
  // are added before CheckForFakeInventory, which doubles the row it finds, and the focus is set
  // on the finished row.
  EqualHorizontalLayoutGroup* Make(const std::vector<std::string>& names, int focus) {
    engine::GameObject* g = engine::GameObject::Create("Carousel");
    g->AddComponent<engine::RectTransform>();
    auto* c = g->AddComponent<EqualHorizontalLayoutGroup>();
    c->angle = -8;
    c->ArrowNext = engine::GameObject::Create("Next")->AddComponent<engine::Button>();
    c->ArrowPrev = engine::GameObject::Create("Prev")->AddComponent<engine::Button>();
    for (size_t i = 0; i < names.size(); ++i) {
      engine::GameObject* e = engine::GameObject::Create(names[i]);
      e->AddComponent<engine::RectTransform>();
      c->AddElement(e, static_cast<int>(i) * 10, false);
    }
    c->CheckForFakeInventory();
    c->CenterObjectAtIndex(focus);
    Frames(1);
    return c;
  }
  static float Tilt(engine::Transform* t) { return t->localEulerAngles().z; }
};

TEST_F(Carousel, TwoCostumesLoopThroughFourElementsBackToTheFirstFocus) {
  auto* c = Make({"A", "B"}, 10);
  ASSERT_EQ(c->elementCount(), 4);
  // The two costumes are repeated once in the same order, so a step past either end finds a
  // neighbour.
  EXPECT_EQ(c->panopliesID(), (std::vector<int>{0, 10, 0, 10}));
  EXPECT_EQ(c->GetPanoplieID(), 10);
  EXPECT_EQ(c->Focused()->gameObject().name, "B");
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    c->Next();
    // Twenty frames let the step finish before the focus is read. Starting from B, the four steps
    // give A, B, A, B.
    Frames(20);
    seen.push_back(c->GetPanoplieID());
    EXPECT_EQ(c->Focused()->gameObject().name, c->GetPanoplieID() == 0 ? "A" : "B") << "step " << i;
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 0, 10}));
  c->Prev();
  Frames(20);
  EXPECT_EQ(c->GetPanoplieID(), 0);
  EXPECT_TRUE(c->ArrowNext->interactable);
}

// With a single element there is nothing to step to, so the row keeps its one element and both
// arrows are switched off.
TEST_F(Carousel, OneCostumeIsNotDoubledAndItsArrowsDoNothing) {
  auto* c = Make({"A"}, 0);
  EXPECT_EQ(c->elementCount(), 1);
  EXPECT_FALSE(c->ArrowNext->interactable);
  EXPECT_FALSE(c->ArrowPrev->interactable);
}

TEST_F(Carousel, AStepTiltsTheNewFocusAndAStepCutShortStartsAgainFromRest) {
  auto* c = Make({"A", "B", "Cosmo"}, 0);
  // Euler angles are read back between 0 and 360, so a tilt of -8 comes out as 352; this brings it
  // back to -8 for the comparison.
  auto z = [](engine::Transform* t) {
    float a = t->localEulerAngles().z;
    return a > 180 ? a - 360 : a;
  };
  c->Next();
  Frames(20);
  EXPECT_NEAR(z(c->Focused()), c->angle, 0.01f);
  c->Next();
  // Two frames are too few for the step to end, so the next one interrupts it.
  Frames(2);
  c->Next();  // cut short
  Frames(20);
  // The doubled row is A, B, Cosmo, A, B, Cosmo. Three steps from position 0 reach position 3, the
  // second A, whose ID is 0: the interrupted step still counts.
  EXPECT_EQ(c->GetPanoplieID(), 0) << "three steps of six elements from A";
  EXPECT_NEAR(z(c->Focused()), c->gameObject().name == "Cosmo" ? 0 : c->angle, 0.01f);
  auto* rt = c->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(rt->anchoredPosition.x, c->positionBackUp.x, 0.01f) << "the row glides back to rest";
  // The loop visits both copies of Cosmo, among them the one whose step was cut short.
  for (int i = 0; i < c->elementCount(); ++i) {
    engine::Transform* t = c->transform().GetChild(i);
    if (t->gameObject().name == "Cosmo") {
      EXPECT_NEAR(z(t), 0, 0.01f) << "never tilted";
    }
  }
}

}  // namespace
