#pragma once
// The phases of the transition curtain, announced to listeners.
#include <cstdint>

namespace vardeno::tools {

enum class TransitionState : int32_t {
  Closed = 0,      // the closing animation has played to its end: the screen is covered
  Closing = 1,     // the closing animation has started and its length is known
  Loaded = 2,      // the scenes are loaded and the minimum time has passed (in-and-out: the half-way work ran)
  Open = 3,        // the opening animation has played to its end
  Opening = 4,     // the opening animation has started and its length is known
  PreOpening = 5,  // the opening is about to start
  PreClosing = 6,  // a transition was accepted and the closing is about to start
  PreLoading = 7,  // every scene loaded before the load began has been unloaded
  Loading = 8,     // every requested scene has loaded; the minimum-time wait starts
};

// The enumerator's name ("PreClosing").
const char* TransitionStateName(TransitionState state);

struct TransitionEvent {
  TransitionState state;
};

}  // namespace vardeno::tools
