/*
 * Drives the UI through real canvases, buttons and sliders on an 800 by 600 screen and checks
 * layout, hit testing, events and the draw list. Input tests queue events and then run frames,
 * since the queued events take effect as frames pass; layout, raycast and drawing tests ask for
 * results directly. Positions have their origin at the bottom left with y pointing up. An element
 * placed at {0, 0} on a full-size canvas is therefore centred on (400, 300), the point that most
 * presses aim at.
 */
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class UiTest : public testsupport::EngineTest {
 protected:
  // The base class sets up the engine before the input and UI systems are installed on top of it.
  // The fixed resolution is what the coordinates in the tests rest on.
  void SetUp() override {
    EngineTest::SetUp();
    Input::Install();
    UiSystem::Install();
    Screen::SetResolution(800, 600);
  }

  // The default reference equals the screen size, so the scale is 1 and canvas units are pixels.
  GameObject* MakeCanvas(int order, Vector2 reference = {800, 600}, float match = 0) {
    auto* g = GameObject::Create("Canvas");
    g->AddComponent<RectTransform>();
    g->AddComponent<Canvas>()->sortingOrder = order;
    auto* scaler = g->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    return g;
  }

  Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    auto* g = GameObject::Create(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* img = g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    // The button tints the image named here, which the draw list test relies on.
    b->targetGraphic = img;
    return b;
  }

  static void Queue(const InputEvent& e) { Input::QueueEvent(e); }
};

TEST_F(UiTest, RectLayoutFollowsAnchorsPivotAndScale) {
  auto* canvas = MakeCanvas(0, {400, 300});  // scale 2 at 800 x 600
  auto* g = GameObject::Create("panel", &canvas->transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetAnchors({1, 0}, {1, 0});  // bottom-right corner
  rt->pivot = {1, 0};
  rt->anchoredPosition = {-10, 10};
  rt->sizeDelta = {50, 20};
  Rect r = rt->ScreenRect();
  // Everything is doubled by the canvas scale. The right edge lies 10 * 2 = 20 left of 800, and
  // the width is 50 * 2 = 100, so the left edge is at 680.
  EXPECT_FLOAT_EQ(r.x, 800 - 20 - 100);
  EXPECT_FLOAT_EQ(r.y, 20);
  EXPECT_FLOAT_EQ(r.width, 100);
  EXPECT_FLOAT_EQ(r.height, 40);
  auto* child = GameObject::Create("fill", &g->transform());
  auto* crt = child->AddComponent<RectTransform>();
  crt->StretchToParent();
  // A child stretched to its parent covers exactly the same rectangle, with the scale applied once
  // and not twice.
  EXPECT_EQ(crt->ScreenRect(), r);
}

TEST_F(UiTest, ScalerMatchesWidthOrHeight) {
  CanvasScaler s;
  s.referenceResolution = {1280, 720};
  s.matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(720, 1280), 720.0f / 1280.0f);
  s.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(720, 1280), 1280.0f / 720.0f);
  s.matchWidthOrHeight = 0.5f;
  // The width ratio is 2560 / 1280 = 2 and the height ratio 720 / 720 = 1. Halfway between them is
  // the square root of 2, a geometric blend; a plain average would give 1.5.
  EXPECT_NEAR(s.ComputeScaleFactor(2560, 720), 1.4142135f, 1e-5f);
}

TEST_F(UiTest, ClickNeedsDownAndUpOnTheSameButton) {
  auto* canvas = MakeCanvas(0);
  Button* a = MakeButton(canvas, "a", {-200, 0}, {100, 100});  // centred at (200, 300)
  Button* b = MakeButton(canvas, "b", {200, 0}, {100, 100});   // centred at (600, 300)
  std::vector<std::string> events;
  a->onClick.Add([&] { events.push_back("a.click"); });
  a->onPointerDown.Add([&] { events.push_back("a.down"); });
  a->onPointerUp.Add([&] { events.push_back("a.up"); });
  a->onPointerExit.Add([&] { events.push_back("a.exit"); });
  b->onClick.Add([&] { events.push_back("b.click"); });

  Queue(InputEvent::MouseMove({200, 300}));
  Queue(InputEvent::MouseDown(0, {200, 300}));
  Frames(1);
  EXPECT_TRUE(a->isPressed());
  Queue(InputEvent::MouseUp(0, {200, 300}));
  Frames(1);
  // The order matters as well as the set: the release is reported before the click.
  EXPECT_EQ(events, (std::vector<std::string>{"a.down", "a.up", "a.click"}));

  events.clear();
  Queue(InputEvent::MouseDown(0, {200, 300}));
  Frames(1);
  Queue(InputEvent::MouseMove({600, 300}));
  Frames(1);
  Queue(InputEvent::MouseUp(0, {600, 300}));
  Frames(1);
  // The button that was pressed still gets the release after the pointer has left it, and b gets
  // no click because the press did not start there.
  EXPECT_EQ(events, (std::vector<std::string>{"a.down", "a.exit", "a.up"})) << "released elsewhere: no click";
}

TEST_F(UiTest, NonInteractableButtonsAndHiddenOnesIgnorePointers) {
  auto* canvas = MakeCanvas(0);
  Button* a = MakeButton(canvas, "a", {0, 0}, {100, 100});
  int clicks = 0;
  a->onClick.Add([&] { ++clicks; });
  a->interactable = false;
  // The first pass presses a button that is active but not interactable. The end of the pass turns
  // this round, so the second pass presses one that is interactable but inactive.
  for (int i = 0; i < 2; ++i) {
    Queue(InputEvent::MouseDown(0, {400, 300}));
    Frames(1);
    Queue(InputEvent::MouseUp(0, {400, 300}));
    Frames(1);
    a->interactable = true;
    a->gameObject().SetActive(false);
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(UiSystem::IsOverControl({400, 300}));
}

TEST_F(UiTest, TopmostCanvasAndLastSiblingWinTheHit) {
  auto* low = MakeCanvas(0);
  auto* high = MakeCanvas(5);
  Button* under = MakeButton(low, "under", {0, 0}, {200, 200});
  Button* over = MakeButton(high, "over", {0, 0}, {100, 100});
  // Created after "under" on the same canvas, so it lies on top of it. It spans x 400 to 500 and
  // overlaps both other buttons.
  Button* sibling = MakeButton(low, "sibling", {50, 0}, {100, 100});
  EXPECT_EQ(&UiSystem::Raycast({400, 300})->gameObject(), &over->gameObject());
  EXPECT_EQ(&UiSystem::Raycast({480, 300})->gameObject(), &sibling->gameObject());
  // This point lies inside "under", which spans 300 to 500 by 200 to 400, but outside the two
  // smaller buttons.
  EXPECT_EQ(&UiSystem::Raycast({320, 230})->gameObject(), &under->gameObject());
  EXPECT_EQ(UiSystem::Raycast({10, 10}), nullptr);
  high->GetComponent<Canvas>()->SetEnabled(false);
  // With the upper canvas disabled the sibling wins at x = 400, its left edge, so that edge has to
  // count as inside.
  EXPECT_EQ(&UiSystem::Raycast({400, 300})->gameObject(), &sibling->gameObject());
}

TEST_F(UiTest, PointerOverControlIsAnsweredForTheInputLayer) {
  auto* canvas = MakeCanvas(0);
  MakeButton(canvas, "a", {0, 0}, {100, 100});
  Queue(InputEvent::MouseMove({400, 300}));
  Frames(1);
  EXPECT_TRUE(Input::IsPointerOverUI(Input::MOUSE_POINTER_ID));
  Queue(InputEvent::MouseMove({20, 20}));
  Frames(1);
  EXPECT_FALSE(Input::IsPointerOverUI(Input::MOUSE_POINTER_ID));
  Queue(InputEvent::FingerDown(0, {400, 300}));
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  // A touch is looked up by its own finger id, separately from the mouse pointer.
  EXPECT_TRUE(Input::IsPointerOverUI(Input::GetTouch(0).fingerId));
}

TEST_F(UiTest, TouchesPressButtons) {
  auto* canvas = MakeCanvas(0);
  Button* a = MakeButton(canvas, "a", {0, 0}, {100, 100});
  int clicks = 0;
  a->onClick.Add([&] { ++clicks; });
  Queue(InputEvent::FingerDown(0, {400, 300}));
  Frames(1);
  Queue(InputEvent::FingerUp(0, {400, 300}));
  Frames(2);
  // Exactly one click: a tap must not be counted a second time in the extra frame.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderFollowsTheDragAndClamps) {
  auto* canvas = MakeCanvas(0);
  auto* g = GameObject::Create("slider", &canvas->transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->sizeDelta = {200, 20};  // x from 300 to 500
  g->AddComponent<Image>();
  auto* s = g->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  Queue(InputEvent::MouseDown(0, {350, 300}));
  Frames(1);
  Queue(InputEvent::MouseMove({460, 300}));
  Frames(1);
  Queue(InputEvent::MouseMove({900, 300}));
  Frames(1);
  Queue(InputEvent::MouseUp(0, {900, 300}));
  Frames(1);
  // The track runs from 300 to 500. At 350 the value is 0.25 * 10 = 2.5, which has to become 2 and
  // not 3; 460 gives 8, and 900 is clamped to 10. The release adds no further change.
  EXPECT_EQ(seen, (std::vector<float>{2, 8, 10}));
}

TEST_F(UiTest, RepeatButtonRepeatsWhileHeld) {
  auto* canvas = MakeCanvas(0);
  auto* g = GameObject::Create("hold", &canvas->transform());
  // No size is set, so the default rectangle has to cover the screen centre, where the press
  // lands.
  g->AddComponent<RectTransform>();
  g->AddComponent<Image>();
  auto* r = g->AddComponent<RepeatButton>();
  r->initialDelay = 0.5f;
  r->repeatInterval = 0.25f;
  int repeats = 0;
  r->onRepeat.Add([&] { ++repeats; });
  Queue(InputEvent::MouseDown(0, {400, 300}));
  Frames(70);  // held a little over a second
  // Repeats fall due at 0.5, 0.75 and 1.0 seconds; the next, at 1.25, is not reached before the
  // release.
  EXPECT_EQ(repeats, 3);
  Queue(InputEvent::MouseUp(0, {400, 300}));
  Frames(60);
  EXPECT_EQ(repeats, 3);
}

TEST_F(UiTest, DrawListIsInCanvasOrderWithTints) {
  // The higher canvas is created first, so creation order alone would give the wrong list.
  auto* high = MakeCanvas(10);
  auto* low = MakeCanvas(-1);
  Button* a = MakeButton(high, "a", {0, 0}, {10, 10});
  MakeButton(low, "b", {0, 0}, {10, 10});
  a->interactable = false;
  std::vector<UiDrawItem> items;
  UiSystem::BuildDrawList(&items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].canvasOrder, -1);
  EXPECT_EQ(items[1].canvasOrder, 10);
  // The disabled tint has to show although no frame has run since the button was switched off.
  EXPECT_EQ(items[1].color, a->disabledColor);
}

}  // namespace

namespace {

// An element turned or scaled is drawn turned or scaled about its pivot, and a parent's turn
// carries its children round the parent's pivot; untouched elements stay plain rectangles.
TEST_F(UiTest, TurnedAndScaledElementsAreDrawnAboutTheirPivots) {
  auto* canvas = MakeCanvas(0);
  auto make = [](GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
    auto* g = GameObject::Create(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    g->AddComponent<Image>();
    return g;
  };
  GameObject* plain = make(canvas, "plain", {-200, 0}, {10, 10});
  GameObject* turned = make(canvas, "turned", {0, 0}, {100, 20});  // centred on (400, 300)
  turned->transform().SetLocalEulerAngles({0, 0, 90});
  GameObject* child = make(turned, "child", {40, 0}, {10, 10});  // at x 440 before the turn
  GameObject* scaled = make(canvas, "scaled", {200, 0}, {10, 10});
  scaled->transform().SetLocalScale({2, 0.5f, 1});
  (void)plain;
  (void)child;
  (void)scaled;

  std::vector<UiDrawItem> items;
  UiSystem::BuildDrawList(&items);
  // Parents come before their children, and children before the parent's next sibling: plain,
  // turned, child, scaled.
  ASSERT_EQ(items.size(), 4u);
  auto near = [](Vector2 a, Vector2 b) { return glm::length(a - b) < 1e-3f; };
  EXPECT_FALSE(items[0].transformed);
  ASSERT_TRUE(items[1].transformed);
  // A quarter turn counter-clockwise: the bottom-left corner (350, 290) goes to (410, 250).
  EXPECT_TRUE(near(items[1].corners[0], {410, 250}));
  // The top-right corner (450, 310) is (50, 10) from the pivot; the quarter turn makes that (-10,
  // 50), giving (390, 350).
  EXPECT_TRUE(near(items[1].corners[2], {390, 350}));
  ASSERT_TRUE(items[2].transformed) << "the child turns with its parent";
  // The midpoint of two opposite corners is the centre whatever the turn. The child's offset (40,
  // 0) from the parent's pivot becomes (0, 40).
  Vector2 childCentre = (items[2].corners[0] + items[2].corners[2]) * 0.5f;
  EXPECT_TRUE(near(childCentre, {400, 340}));
  ASSERT_TRUE(items[3].transformed);
  // Scaled by 2 and 0.5 about (600, 300), the 10 by 10 square becomes 20 by 5.
  EXPECT_TRUE(near(items[3].corners[0], {590, 297.5f}));
  EXPECT_TRUE(near(items[3].corners[2], {610, 302.5f}));
}

}  // namespace
