/*
 * Keeps a badge hidden until the ads panel reports ready, then gives it the panel's sprite and
 * shows it. Waking hides the image, hooks the button and starts the wait before it asks for the
 * manifest. The wait and a tap both go by the panel's isReady flag, so a badge that is showing
 * still checks before it opens anything.
 */
#include "toolkit/houseads/ads_stamp.h"

#include "engine/ui/selectable.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/houseads/ads_downloader.h"
#include "toolkit/houseads/ads_hooks.h"

namespace vardeno::ads {

bool AdsStamp::Ready() {
  auto* panel = engine::FindObjectOfType<AdsDownloader>(true);
  return panel && panel->isReady;
}

void AdsStamp::Awake() {
  _stampImage = GetComponent<engine::Image>();
  if (_stampImage) _stampImage->SetEnabled(false);
  if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { DisplayAdsPanel(); });
  vardeno::tools::CoroutineHolder::HoldCoroutine(MarkAsReadyWhenPossible());
  LoadAdsPanel();
}

void AdsStamp::LoadAdsPanel() {
  AdsDownloader* panel = AdsDownloader::Instance();
  if (panel && !panel->isReady) panel->StartRoutine(panel->DownloadManifest());
}

engine::Routine AdsStamp::MarkAsReadyWhenPossible() {
  // Held outside the stamp's scene: the stamp may be gone by the time the panel is ready.
  std::shared_ptr<engine::LifeToken> life = Life();
  co_await engine::WaitUntil{[] { return Ready(); }};
  // The token is held by the routine itself, so it can still be asked after the stamp is
  // destroyed; only then are members touched.
  if (life->object) SetAsReady();
}

void AdsStamp::SetAsReady() {
  AdsDownloader* panel = engine::FindObjectOfType<AdsDownloader>(true);
  if (!_stampImage || !panel) return;
  _stampImage->sprite = panel->stampSprite;
  _stampImage->SetEnabled(true);
}

void AdsStamp::DisplayAdsPanel() {
  if (!Ready()) return;
  // The lookup gives none while the application quits.
  if (!parentalControl) {
    if (AdsDownloader* panel = AdsDownloader::Instance()) panel->Display();
    return;
  }
  AdsHooks::AskGate([](bool passed) {
    // Tested again because the panel may have changed while the gate was open.
    AdsDownloader* panel = passed && Ready() ? AdsDownloader::Instance() : nullptr;
    if (panel) panel->Display();
  });
}

}  // namespace vardeno::ads
