#include "toolkit/houseads/ads_store_link.h"

#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "toolkit/houseads/ads_hooks.h"
#include "toolkit/houseads/ads_manifest.h"

namespace vardeno::ads {

void AdsStoreLink::Awake() {
  if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnTap(); });
}

void AdsStoreLink::OnTap() {
  if (url.empty()) return;
  std::shared_ptr<engine::LifeToken> life = Life();
  AdsHooks::AskGate([this, life](bool passed) {
    if (!passed || !life->object) return;
    // Only web addresses leave the app; anything else a manifest carried stays here.
    if (!IsFetchableAddress(url)) {
      engine::Log::Warning("AdsStoreLink: refused link " + url.substr(0, 80));
      return;
    }
    ++_opened;
    engine::Log::Info("Open link: " + url);
    if (AdsHooks::openUrl) AdsHooks::openUrl(url);
  });
}

}  // namespace vardeno::ads
