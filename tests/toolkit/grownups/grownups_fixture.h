#pragma once
// A fresh engine with the interface and scripted input, a null device dated 2025, and helpers
// that tap on-screen controls and press keys through the real input path.
#include <string>

#include "engine/core/core.h"
#include "engine/device/device.h"
#include "engine/device/in_app_review.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_test.h"
#include "toolkit/grownups/parental_check_manager.h"
#include "toolkit/scenes/back_button.h"

namespace testsupport {

class GrownupsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Device::Reset();
    engine::InAppReview::Reset();
    engine::Preferences::Reload();
    engine::Input::Install();
    engine::UiSystem::Install();
    engine::Screen::SetResolution(1280, 720);
    device()->today = {2025, 150};
    // Like a game scene: a back press with nothing open does not quit under the test.
    vardeno::tools::Exit::Instance()->AddEmptyStackHandler([] {});
  }
  void TearDown() override {
    engine::ScriptedInput::StopAll();
    EngineTest::TearDown();
    engine::Device::Reset();
    engine::InAppReview::Reset();
  }
  static engine::NullDevice* device() { return engine::Device::Null(); }

  static engine::Vector2 Centre(const engine::GameObject* g) {
    return g->GetComponent<engine::RectTransform>()->ScreenRect().center();
  }
  // A tap (down, then up a frame later) and a frame for the click to land.
  static void TapAt(engine::Vector2 p) {
    engine::ScriptedInput().Tap(0, p).Play();
    Frames(3);
  }
  static void Tap(const engine::GameObject* g) { TapAt(Centre(g)); }
  static void PressKey(engine::EKeyCode key) {
    engine::ScriptedInput().KeyPress(0, key).Play();
    Frames(3);
  }
  static engine::GameObject* Key(vardeno::tools::ParentalCheckManager* gate, int digit) {
    return &gate->rootButtons->transform().Find(std::to_string(digit))->gameObject();
  }
  static void TypeYear(vardeno::tools::ParentalCheckManager* gate, const std::string& digits) {
    for (char c : digits) Tap(Key(gate, c - '0'));
  }
  // Past the judgement pause and the closing delay.
  static void Settle() { Frames(60); }
};

}  // namespace testsupport
