#pragma once
// Module state that goes back to its defaults whenever the engine is reset (tests, tools).
#include "engine/core/engine.h"

namespace engine {

template <class T>
T& RunState() {
  static T state;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Engine::Instance().resetting().Add([] { state = T{}; });
  }
  return state;
}

}  // namespace engine
