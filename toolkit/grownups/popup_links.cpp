/*
 * Keeps a touch-pause flag and a stack of back-key entries. Entries push themselves when enabled
 * and leave when disabled; on Escape the top one is popped and its callback run.
 */
#include "toolkit/grownups/popup_links.h"

#include <algorithm>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {
namespace {

bool& Paused() {
  static bool paused = false;
  return paused;
}

std::vector<PopUpBackEntry*>& Stack() {
  static auto* stack = [] {
    // Entries are engine objects: they go with a reset, and so does the pause.
    OnEngineReset([] {
      Stack().clear();
      Paused() = false;
    });
    return new std::vector<PopUpBackEntry*>();
  }();
  return *stack;
}

int64_t& LastResolvedFrame() {
  static int64_t frame = -1;
  return frame;
}

}  // namespace

void PopUpTouch::ResetAndPause() {
  // Called for its side effect: the first call registers the reset hook, which also clears the
  // pause.
  Stack();
  Paused() = true;
}
void PopUpTouch::Resume() { Paused() = false; }
bool PopUpTouch::paused() { return Paused(); }

void PopUpBackEntry::UnRegister() {
  auto& s = Stack();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

bool PopUpBackEntry::registered() const {
  auto& s = Stack();
  return std::find(s.begin(), s.end(), this) != s.end();
}

void PopUpBackEntry::OnEnable() {
  // Removing first keeps an entry on the stack at most once.
  UnRegister();
  Stack().push_back(this);
}

void PopUpBackEntry::LateUpdate() {
  if (!engine::Input::GetKeyDown(engine::EKeyCode::Escape)) return;
  // After a pop the entry below becomes the top and may update later in the same frame; the frame
  // number keeps it from taking the same press.
  if (LastResolvedFrame() == engine::Time::frameCount() || Stack().empty() || Stack().back() != this) return;
  LastResolvedFrame() = engine::Time::frameCount();
  Stack().pop_back();
  if (backCallback) backCallback();
}

}  // namespace vardeno::tools
