/*
 * Turns a button tap into an opened web address once the parental gate passes. OnTap hands its url
 * and a counting callback to OpenLinkBehindGate, which checks the address after the gate's answer.
 */
#include "toolkit/houseads/ads_store_link.h"

#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "toolkit/houseads/ads_hooks.h"
#include "toolkit/houseads/ads_manifest.h"

namespace vardeno::ads {

void AdsStoreLink::Awake() {
  if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnTap(); });
}

void OpenLinkBehindGate(const std::string& url, std::function<void()> opened) {
  if (url.empty()) return;
  // Both are captured by value, since the answer can come after the caller's arguments are gone.
  AdsHooks::AskGate([url, opened](bool passed) {
    if (!passed) return;
    // Only web addresses leave the app; anything else a download carried stays here.
    if (!IsFetchableAddress(url)) {
      engine::Log::Warning("Store link refused: " + url.substr(0, 80));
      return;
    }
    engine::Log::Info("Open link: " + url);
    if (AdsHooks::openUrl) AdsHooks::openUrl(url);
    if (opened) opened();
  });
}

void AdsStoreLink::OnTap() {
  std::shared_ptr<engine::LifeToken> life = Life();
  OpenLinkBehindGate(url, [this, life] {
    if (life->object) ++_opened;
  });
}

}  // namespace vardeno::ads
