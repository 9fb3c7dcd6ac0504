#pragma once
// The house ads ask the game's parental gate before any panel or store link opens, and open
// addresses through the grown-ups' outward door (which obeys the links switch).

namespace brookmere::app {

void InstallHouseAdsGate();

}  // namespace brookmere::app
