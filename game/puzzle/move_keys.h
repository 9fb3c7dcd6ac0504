#pragma once
// A path's moves as the solver writes them (U, D, L, R) and the arrow keys that draw them.
#include <string>

#include "engine/input/key_code.h"
#include "engine/input/scripted_input.h"

namespace vardeno::brookmere {

// The arrow key that draws one move (any other letter reads as R: check with the solver's
// move rules first).
inline engine::EKeyCode ArrowForMove(char move) {
  return move == 'U'   ? engine::EKeyCode::UpArrow
         : move == 'D' ? engine::EKeyCode::DownArrow
         : move == 'L' ? engine::EKeyCode::LeftArrow
                       : engine::EKeyCode::RightArrow;
}

// The moves typed on the arrow keys from firstFrame, framesApart frames between presses, then
// Space to walk them.
inline engine::ScriptedInput TypedWalk(const std::string& moves, int firstFrame, int framesApart) {
  engine::ScriptedInput s;
  int frame = firstFrame;
  for (char c : moves) {
    s.KeyPress(frame, ArrowForMove(c));
    frame += framesApart;
  }
  s.KeyPress(frame + framesApart, engine::EKeyCode::Space);
  return s;
}

}  // namespace vardeno::brookmere
