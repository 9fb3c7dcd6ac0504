/*
 * Keeps the one set of showing pop-ups that all pop-up types share, and passes pausing on to the
 * touch manager; without a manager, nothing pauses.
 */
#include "toolkit/grownups/popup_base.h"

#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {

std::set<const void*>& PopUpCore::Displayed() {
  static auto* displayed = [] {
    // A reset empties the set but does not free it.
    OnEngineReset([] { Displayed().clear(); });
    return new std::set<const void*>();
  }();
  return *displayed;
}

void PopUpCore::PauseTouch() {
  if (TouchEventManager* touch = TouchEventManager::Instance()) touch->Pause();
}

void PopUpCore::ResumeTouch() {
  if (TouchEventManager* touch = TouchEventManager::Instance()) touch->Resume();
}

bool PopUpCore::TouchPaused() {
  TouchEventManager* touch = TouchEventManager::Instance();
  return touch && !touch->IsRunning();
}

}  // namespace vardeno::tools
