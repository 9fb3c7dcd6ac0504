#pragma once
// The house-ads panel and its downloader: fetches the manifest from the ads server, keeps it
// and every asset under "AdsContent", fetches again only what changed or is missing, then
// prepares the panel (a video of one app with its store link, and a row of app buttons).
// The panel is a pop-up like the others: one per run (found in the loaded scenes, made from the
// "HouseAds/AdsPanel" template that an AutoLoad asset lists, or made bare), it survives scene
// changes, pauses the touch layer while it shows and closes with the back key. It opens only
// behind the parental gate (AdsHooks).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/video/video_player.h"
#include "toolkit/grownups/popup_base.h"
#include "toolkit/houseads/ads_cache.h"
#include "toolkit/houseads/ads_store_link.h"
#include "toolkit/houseads/ads_manifest.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace vardeno::ads {

class AdsDownloader : public vardeno::tools::PopUpBase<AdsDownloader> {
  ENGINE_COMPONENT(AdsDownloader)
 public:
  static constexpr const char* AdsContentlocalPath = "AdsContent";
  static constexpr const char* PreferenceHash_Key = "PreviousManifestHash";
  // Size caps of what the server may send; larger answers are refused and nothing is written.
  static constexpr size_t MAX_IMAGE_BYTES = 4u << 20;
  static constexpr size_t MAX_VIDEO_BYTES = 64u << 20;

  bool isReady = false;
  // Every request of the panel gives up after this long.
  long requestTimeoutMs = 20000;
  std::vector<std::vector<std::string>> appIdentifiers;
  // This app's package identifier, looked up in appIdentifiers.
  std::string applicationIdentifier;
  engine::Ref<engine::RawImage> videoScreen;
  engine::Ref<AdsStoreLink> videoAdLink;
  engine::Ref<engine::VideoPlayer> adsVideoPlayer;
  std::shared_ptr<engine::Texture2D> stampTexture;
  std::shared_ptr<engine::Sprite> stampSprite;
  std::vector<engine::Ref<engine::GameObject>> app_Icons;
  // The template the panel of a run is made from when no loaded scene holds one.
  static constexpr const char* TEMPLATE_PATH = "HouseAds/AdsPanel";

  // Drawn just above ordinary pop-ups (10) and below the parental gate (0).
  int OffsetCanvas() const override { return 9; }
  // The base address (the content setting, or --ads-server for this run); empty = ads off.
  void SetLink(std::string baseAddress) { _link = std::move(baseAddress); }
  const std::string& link() const { return _link; }

  // Fetches or recovers the manifest and brings the cache up to date.
  engine::Routine DownloadManifest();
  // Shows the panel (pausing the touch layer) and starts the video.
  void Display() override;
  // Deletes "AdsContent" with everything in it and creates it again empty.
  static void RemoveOldAdsAssets();

  const std::optional<AdsManifest>& currentManifest() const { return _currentAdsManifest; }
  int problemWithAssetsCount() const { return _problemWithAssetsCount; }
  // Downloads whose requests are still running.
  int downloadsRunning() const { return _downloadsRunning; }
  int indexOfIdentifier() const { return _indexOfIdentifier; }
  const std::string& videoURL() const { return _videoURL; }
  const std::vector<std::shared_ptr<engine::Texture2D>>& buttonsTextures() const { return _buttonsTextures; }

 protected:
  // Runs once when the panel wakes: takes the content's settings and survives scene loads.
  void Awake() override;
  // The pop-up's closing, then the video stops.
  engine::Routine DelayedHide() override;

 private:
  void CheckAdsForMissingAssets();
  void CheckAdsAsset(AdsAssetType type, const std::string& name, const std::string& address);
  void DownloadAsset(AdsAssetType type, const std::string& name, const std::string& address);
  void DownloadAllAssetsFromManifest();
  engine::Routine DownloadTexture(std::filesystem::path file, std::string address);
  engine::Routine DownloadVideo(std::filesystem::path file, std::string address);
  engine::Routine LoadAssetsWhenReady();
  void LoadAllAssetsIntoAttributes();
  engine::Routine StartVideo();
  bool RecoverCachedManifest();

  std::string _link;
  std::optional<AdsManifest> _currentAdsManifest;
  int _problemWithAssetsCount = 0;
  int _downloadsRunning = 0;
  int _indexOfIdentifier = -1;
  std::string _videoURL;
  std::vector<std::shared_ptr<engine::Texture2D>> _buttonsTextures;
  bool _requesting = false;
  bool _waiting = false;
};

}  // namespace vardeno::ads
