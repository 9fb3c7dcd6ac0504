/*
 * Checks the translation of SDL events into engine input. Events are filled in by hand and passed
 * to SdlInput::HandleEvent with the window size; a frame then runs and the result is read from
 * Input. The translation flips rows so that y counts from the bottom, scales window coordinates to
 * pixels, gives fingers small reusable ids and drops events that would count twice. Finger ids
 * live on between events, so the fixture resets SdlInput for each test.
 */
#include <SDL.h>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

// Events are built by hand: no SDL video or event loop is needed.
class SdlInputTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Install();
    SdlInput::Reset();
  }
  static void Frame() { Frames(1); }

  static SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y counted from the
  // top, not as pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
};

// The row is flipped as height - 1 - y: in a window 50 high, row 0 becomes 49 and row 49 becomes
// 0. The release of a button that was not down is ignored, but its position still moves the
// pointer.
TEST_F(SdlInputTest, MouseRowsCountFromTheBottom) {
  SdlInput::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0), 100, 50);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(10, 49));  // the top row
  SdlInput::HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 49, SDL_BUTTON_RIGHT), 100, 50);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(1));  // the right button was never down
  EXPECT_EQ(Input::mousePosition(), Vector2(10, 0));
}

TEST_F(SdlInputTest, HighDpiWindowCoordinatesBecomePixels) {
  // 100 by 50 in window coordinates but 200 by 100 in pixels, a scale of 2. So x = 10 becomes 20,
  // and y = 0 becomes the top pixel row, 99.
  SdlWindowSize window{100, 50, 200, 100};
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 10;
  move.motion.y = 0;
  SdlInput::HandleEvent(move, window);
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector2(20, 99));
}

// SDL can mirror touches as mouse events and the mouse as touches, marked by these special ids.
// Input already derives the mouse from finger 0, so letting them through would count one press
// twice.
TEST_F(SdlInputTest, SdlsOwnTouchMouseEventsAreDropped) {
  SdlInput::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), 100, 50);
  SdlInput::HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), 100, 50);
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, FingersGetSmallIdsAndPixelPositions) {
  EXPECT_FALSE(Input::touchSupported());
  // Fractions are scaled by size - 1, so 1.0 falls on the last pixel: at width 101, 0.5 gives 50.
  // For y the result is flipped, so 0.0 at height 51 gives 50.
  SdlInput::HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.0f, 0.0f), 101, 51);
  SdlInput::HandleEvent(Finger(SDL_FINGERDOWN, 99, 0.5f, 1.0f), 101, 51);
  Frame();
  EXPECT_TRUE(Input::touchSupported());
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(0, 50));  // top-left corner
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(50, 0));  // bottom middle

  SdlInput::HandleEvent(Finger(SDL_FINGERUP, 77, 0.0f, 0.0f), 101, 51);
  Frame();
  SdlInput::HandleEvent(Finger(SDL_FINGERDOWN, 55, 1.0f, 0.5f), 101, 51);  // takes the freed id 0
  SdlInput::HandleEvent(Finger(SDL_FINGERMOTION, 99, 0.6f, 1.0f), 101, 51);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // The list keeps the order in which touches began. The older finger with id 1 comes first, and
  // the new one follows although it took over id 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).phase, ETouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(100, 25));
}

TEST_F(SdlInputTest, KeysMapAndRepeatsAreIgnored) {
  struct Case {
    SDL_Keycode sym;
    EKeyCode key;
  };
  // The Android Back key arrives as SDLK_AC_BACK and acts as Escape. The keypad keeps codes of its
  // own, and a key without a mapping gives None.
  for (const Case& c : {Case{SDLK_ESCAPE, EKeyCode::Escape}, Case{SDLK_AC_BACK, EKeyCode::Escape},
                        Case{SDLK_KP_ENTER, EKeyCode::KeypadEnter}, Case{SDLK_RETURN, EKeyCode::Return},
                        Case{SDLK_BACKSPACE, EKeyCode::Backspace}, Case{SDLK_SPACE, EKeyCode::Space},
                        Case{SDLK_UP, EKeyCode::UpArrow}, Case{SDLK_LEFT, EKeyCode::LeftArrow},
                        Case{SDLK_a, EKeyCode::A}, Case{SDLK_7, EKeyCode::Alpha7}, Case{SDLK_KP_7, EKeyCode::Keypad7},
                        Case{SDLK_F11, EKeyCode::F11}, Case{SDLK_CAPSLOCK, EKeyCode::None}})
    EXPECT_EQ(SdlInput::KeyCodeFromSdl(c.sym), c.key) << SDL_GetKeyName(c.sym);

  SdlInput::HandleEvent(Key(SDL_KEYDOWN, SDLK_SPACE), 100, 50);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(EKeyCode::Space));
  SdlInput::HandleEvent(Key(SDL_KEYUP, SDLK_SPACE), 100, 50);
  SdlInput::HandleEvent(Key(SDL_KEYDOWN, SDLK_SPACE, true), 100, 50);  // a late repeat must not press it again
  Frames(2);
  EXPECT_FALSE(Input::GetKey(EKeyCode::Space));
}

TEST_F(SdlInputTest, FocusLossReleasesEverything) {
  SdlInput::HandleEvent(Key(SDL_KEYDOWN, SDLK_RIGHT), 100, 50);
  SdlInput::HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), 100, 50);
  Frame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Losing focus acts like letting everything go: the key reports a normal release, but the touch
  // is Canceled instead of Ended, so a game can tell it from a finished gesture.
  EXPECT_TRUE(SdlInput::HandleEvent(focus, 100, 50));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(EKeyCode::RightArrow));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::Canceled);
  SdlInput::HandleEvent(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), 100, 50);  // the late release changes nothing
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
