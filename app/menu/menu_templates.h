#pragma once
// The templates of the island menu named by the catalogue: world islands ("Menu/Islands/
// World_01".."World_05"), level islands ("Menu/Islands/Level_1".."Level_3"), the number badges
// ("Menu/Numbers/1".."9") and the hero marker ("Menu/HeroMarker").
namespace brookmere::app {

inline constexpr int MENU_BADGE_COUNT = 9;
// An island's props: upright pivots named MENU_DECOR_PREFIX + index under its "Body", each
// with its slanted picture MENU_DECOR_PICTURE.
inline constexpr const char* MENU_DECOR_PREFIX = "Decor ";
inline constexpr const char* MENU_DECOR_PICTURE = "Picture";

void RegisterMenuTemplates();

}  // namespace brookmere::app
