#pragma once
// Keeps content packages and their text manifests in a versioned cache folder and fetches a
// package again only when its manifest announces a higher version. Downloads are routines on
// the downloader, which survives scene changes; each one ends by raising downloadPartCompleted
// or downloadFailed with its address and the manifest data.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "toolkit/houseads/bundle_manifest.h"

namespace vardeno::ads {

class AssetsDownloader : public engine::Component {
  ENGINE_COMPONENT(AssetsDownloader)
 public:
  static constexpr int maxTries = 20;
  static constexpr float delayTries = 2.0f;
  static constexpr int manifestHeader = MANIFEST_HEADER;
  static constexpr int bundleInfosSize = BUNDLE_INFOS_SIZE;
  // A package larger than this is refused and the cached one kept.
  static constexpr size_t MAX_PACKAGE_BYTES = 64u << 20;

  using Datas = std::shared_ptr<DownloadDatas>;

  std::string assetsCachePath = "Assets";
  std::string dirCache;
  int cacheCleanTime = 7;
  long requestTimeoutMs = 20000;
  // Never raised: each download reports on its own.
  engine::Event<const std::string&, Datas> downloadCompleted;
  engine::Event<const std::string&, Datas> downloadPartCompleted;
  engine::Event<const std::string&, Datas> downloadFailed;
  std::vector<std::string> currDown;

  // The downloader of this run (found, or made on its own object that survives scene loads).
  static AssetsDownloader* Instance();

  void DownloadListManifest(const std::string& path, Datas datas);
  void DownloadBundleManifest(const std::string& path, Datas datas);
  void SetDirectoryCache(std::string dir) { dirCache = std::move(dir); }
  // The cache folder in use: the cache root + dirCache + "/".
  std::filesystem::path GetCachePath() const;
  // Deletes every file under the cache root last read more than cacheCleanTime days ago.
  void CleanCache();
  // How long the wake-up check waits for the ads server to answer.
  static constexpr long REACH_TIMEOUT_MS = 3000;
  // The wake-up check is over (the cache was cleaned when the server answered).
  bool onlineCheckDone() const { return _onlineCheckDone; }

 protected:
  // Runs once when the downloader wakes: makes the cache root absolute, creates it, and
  // cleans it once the ads server answers (checked off the main thread).
  void Awake() override;

 private:
  // Being online means the configured ads server answers; with no server configured nothing
  // reaches the network and the cache is left as it is.
  engine::Routine CleanCacheWhenOnline();
  bool _onlineCheckDone = false;
  engine::Routine ListManifestRoutine(std::string path, Datas datas);
  engine::Routine BundleRoutine(std::string manifestPath, Datas datas);
  bool LoadFromCache(BundleDatas& bundle, std::string* error);
  void Finish(const std::string& path, Datas datas, bool ok);
  void OpenPackage(BundleDatas& bundle, std::shared_ptr<engine::ContentPackage> package);
  std::filesystem::path _root;
};

}  // namespace vardeno::ads
