#pragma once
// "Transition Demo A" and "Transition Demo B": two plainly different screens that switch to
// each other through the transition curtain when a key (or the mouse, or a finger) is pressed,
// or by themselves after SWITCH_AFTER_FRAMES frames, so that every phase can be seen, logged
// ("Transition: <phase>") and screenshotted.

namespace brookmere::app {

// Frames a demo screen shows before switching by itself.
inline constexpr int TRANSITION_DEMO_SWITCH_AFTER_FRAMES = 80;
// Frames the curtain stays shut at least (besides the controller's 1.5 s), counted from Closed:
// at any steady frame rate from about 10 to 170 frames a second, frame 240 of a run that
// starts on a demo screen falls while the curtain is shut or opening.
inline constexpr int TRANSITION_DEMO_HOLD_FRAMES = 160;

// Registers both scenes and the curtain template (once).
void RegisterTransitionDemoScenes();

}  // namespace brookmere::app
