#include "toolkit/grownups/popup_base.h"

#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {

std::set<const void*>& PopUpCore::Displayed() {
  static auto* displayed = [] {
    OnEngineReset([] { Displayed().clear(); });
    return new std::set<const void*>();
  }();
  return *displayed;
}

}  // namespace vardeno::tools
