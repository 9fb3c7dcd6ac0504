#pragma once
// House ads in the game: the ads panel's template (video, store link, app icons, close
// button), the stamps that menus put in a corner, and "House Ads Demo", a menu-like scene with
// both stamps. Ads are off unless a server address is set (--ads-server URL).

#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace brookmere::app {

// Registers the panel template and the demo scene (once).
void RegisterHouseAds();
// Puts the stamp in a corner of a canvas (by default the top-right one); hidden until the ads
// are ready.
void AddAdsStamp(engine::Transform* canvasRoot, engine::Vector2 anchor = {1, 1}, engine::Vector2 position = {-90, -90});
// The older, package-built ads: its stamp goes in the top-left corner, its frame in the middle.
void AddPackageAds(engine::Transform* canvasRoot);

}  // namespace brookmere::app
