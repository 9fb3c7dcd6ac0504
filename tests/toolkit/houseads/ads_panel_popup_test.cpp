// The house-ads panel as a pop-up, played through scripted taps and keys: one panel per run,
// drawn above the scene and below the gate, pausing the touch layer while it shows so that a tap
// behind it reaches neither a button nor a touchable, and closed by one back-key press.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "tests/toolkit/grownups/grownups_fixture.h"
#include "toolkit/grownups/popup_base.h"
#include "toolkit/houseads/ads_downloader.h"
#include "toolkit/input/touch_event_manager.h"

namespace {

using vardeno::ads::AdsDownloader;
using vardeno::tools::PopUpCore;

// A world object that counts the presses the touch layer gives it.
class PressCounter : public engine::Component, public vardeno::tools::ITouchable {
  ENGINE_COMPONENT(PressCounter)
  int presses = 0;
  int IdInterraction() const override { return 0; }
  bool Enabled() const override { return true; }
  void Enabled(bool) override {}
  void OnPress(vardeno::tools::PointerData&) override { ++presses; }
};

class AdsPanelPopUpTest : public testsupport::GrownupsTest {
 protected:
  void SetUp() override {
    GrownupsTest::SetUp();
    auto* camera = engine::GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>();
    vardeno::tools::TouchEventManager::Instance()->range = vardeno::tools::TouchEventManager::Both;
    // The scene: a touchable in the middle of the screen, a button over it.
    auto* box = engine::GameObject::Create("Box");
    box->AddComponent<engine::BoxCollider>();
    counter = box->AddComponent<PressCounter>();
    auto* sceneCanvas = engine::GameObject::Create("Canvas");
    sceneCanvas->AddComponent<engine::RectTransform>();
    sceneCanvas->AddComponent<engine::Canvas>();
    auto* buttonObject = engine::GameObject::Create("Behind", &sceneCanvas->transform());
    auto* rect = buttonObject->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.1f, 0.5f};
    rect->sizeDelta = {100, 100};
    auto* image = buttonObject->AddComponent<engine::Image>();
    auto* button = buttonObject->AddComponent<engine::Button>();
    button->targetGraphic = image;
    button->onClick.Add([this] { ++clicks; });
    behind = buttonObject;
    vardeno::tools::Exit::Instance()->AddEmptyStackHandler([this] { ++emptyStackPresses; });

    // The panel as a scene would hold it: its content dims the whole screen.
    auto* root = engine::GameObject::Create("AdsPanel");
    auto* ads = root->AddComponent<AdsDownloader>();
    auto* content = engine::GameObject::Create("Panel", &root->transform());
    content->AddComponent<engine::RectTransform>()->StretchToParent();
    content->AddComponent<engine::Image>()->color = {0, 0, 0, 0.5f};
    ads->panel = content;
    Frames(2);
  }
  void TapBox() { TapAt({640, 360}); }

  PressCounter* counter = nullptr;
  engine::GameObject* behind = nullptr;
  int clicks = 0;
  int emptyStackPresses = 0;
};

TEST_F(AdsPanelPopUpTest, OnePanelPerRunDrawnBetweenPopUpsAndTheGate) {
  AdsDownloader* panel = AdsDownloader::Instance();
  ASSERT_TRUE(panel);
  EXPECT_EQ(AdsDownloader::Instance(), panel) << "the one panel of the run, not a new one";
  EXPECT_EQ(panel->gameObject().name, "AdsPanel<AdsDownloader>");
  EXPECT_EQ(panel->GetComponent<engine::Canvas>()->sortingOrder, 32767 - 9);
  EXPECT_FALSE(panel->panel->activeSelf()) << "hidden until displayed";
  EXPECT_FALSE(panel->IsShown());
}

TEST_F(AdsPanelPopUpTest, TapsBehindTheShownPanelReachNothingAndOneBackPressClosesIt) {
  AdsDownloader* panel = AdsDownloader::Instance();
  TapBox();
  Tap(behind);
  ASSERT_EQ(counter->presses, 1);
  ASSERT_EQ(clicks, 1);

  panel->Display();
  Frames(1);
  EXPECT_TRUE(panel->panel->activeSelf());
  EXPECT_TRUE(PopUpCore::TouchPaused());
  TapBox();
  Tap(behind);
  EXPECT_EQ(counter->presses, 1) << "the touch layer is paused";
  EXPECT_EQ(clicks, 1) << "the panel covers the scene's buttons";

  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(panel->panel->activeSelf());
  EXPECT_FALSE(PopUpCore::TouchPaused());
  EXPECT_EQ(emptyStackPresses, 0) << "the press closed the panel and nothing else";
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_EQ(emptyStackPresses, 1) << "the closed panel no longer takes the back key";

  TapBox();
  Tap(behind);
  EXPECT_EQ(counter->presses, 2);
  EXPECT_EQ(clicks, 2);

  // Shown again, it takes the back key again.
  panel->Display();
  Frames(1);
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(emptyStackPresses, 1);
}

}  // namespace
