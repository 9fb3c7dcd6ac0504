#pragma once
// The templates of the island menu named by the catalogue: world islands ("Menu/Islands/
// World_01".."World_05"), level islands ("Menu/Islands/Level_1".."Level_3"), the number badges
// ("Menu/Numbers/1".."9") and the hero marker ("Menu/HeroMarker").
namespace brookmere::app {

inline constexpr int MENU_BADGE_COUNT = 9;

void RegisterMenuTemplates();

}  // namespace brookmere::app
