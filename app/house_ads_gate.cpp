#include "app/house_ads_gate.h"

#include <string>

#include "toolkit/grownups/outward.h"
#include "toolkit/grownups/parental_check_manager.h"
#include "toolkit/houseads/ads_hooks.h"

namespace brookmere::app {

void InstallHouseAdsGate() {
  vardeno::ads::AdsHooks::askParentalGate = [](vardeno::ads::AdsHooks::Answer answer) {
    vardeno::tools::ParentalCheckManager* gate = vardeno::tools::ParentalCheckManager::Instance();
    // The gate ignores a second question while one is open; the ads hear a refusal instead.
    if (!gate || gate->Busy()) {
      answer(false);
      return;
    }
    gate->NewControl([answer](bool passed) { answer(passed); });
  };
  vardeno::ads::AdsHooks::openUrl = [](const std::string& url) { vardeno::tools::Outward::Open(url); };
}

}  // namespace brookmere::app
