/*
 * Downloads the house-ad packages and builds their objects: a hidden main frame, a stamp and the
 * items listed in the frame. Awake subscribes to the downloader and asks for the main manifest;
 * its arrival starts one download per package, and each finished package comes back through
 * CompletPart. Items that arrive before the main frame wait by name in a queue. Failures are
 * retried after a delay, with the cached list used in the meantime. OnDisable unloads the bundles,
 * destroys the objects and unsubscribes.
 */
#include "toolkit/houseads/ads_assets_loader.h"

#include "engine/content/content_package.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/core/transform.h"
#include "engine/net/web_request.h"
#include "toolkit/houseads/ads_settings.h"
#include "toolkit/houseads/package_prefab.h"

namespace vardeno::ads {

namespace {
// Cuts only the last extension, so "toys.manifest" gives "toys"; a name without a dot is returned
// whole. Results are matched to list entries by this name.
std::string PackageName(const std::string& path) {
  std::string name = engine::UrlFileName(path);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

void AdsAssetsLoader::Awake() {
  // Comes before any package is instantiated, since the prefabs may need these components.
  RegisterPackagedAdsComponents();
  queue.clear();
  content.clear();
  mainReady = stampReady = false;
  if (link.empty()) link = AdsSettings::ServerBaseAddress();
  // The base address empty means house ads are off.
  if (link.empty()) return;
  AssetsDownloader* downloader = AssetsDownloader::Instance();
  // Both handlers are in place before the first download starts, so no result is missed.
  _completedId = downloader->downloadPartCompleted.Add([this](const std::string& p, AssetsDownloader::Datas d) { CompletPart(p, d); });
  _failedId = downloader->downloadFailed.Add([this](const std::string& p, AssetsDownloader::Datas d) { Failed(p, d); });
  StartRoutine(QueueRoutine());
  link += std::string("/") + PLATFORM_NAME + "/" + std::to_string(VERSION_PUB);
  mainManifest = link + "/" + PLATFORM_NAME + ".manifest";
  downloader->SetDirectoryCache(std::to_string(VERSION_PUB));
  engine::Storage::CreateDirectory(downloader->GetCachePath());
  downloader->DownloadListManifest(mainManifest, downDatas);
}

void AdsAssetsLoader::OnDisable() {
  if (downDatas)
    for (auto& b : downDatas->datas)
      if (b.bundle) b.bundle->Unload();
  for (auto& item : content)
    if (item) engine::Destroy(item.Get());
  content.clear();
  if (main) engine::Destroy(main.Get());
  if (stamp) engine::Destroy(&stamp->gameObject());
  // Searches for an existing downloader, as there may be none left at this point.
  if (auto* downloader = engine::FindObjectOfType<AssetsDownloader>(true)) {
    downloader->downloadPartCompleted.Remove(_completedId);
    downloader->downloadFailed.Remove(_failedId);
  }
}

// The pointer leads into the current list and is good only until that list changes or is replaced;
// keep the name across waits, as the queue does.
BundleDatas* AdsAssetsLoader::Bundle(const std::string& name) {
  if (!downDatas) return nullptr;
  for (auto& b : downDatas->datas)
    if (b.name == name) return &b;
  return nullptr;
}

void AdsAssetsLoader::StartPackages() {
  AssetsDownloader* downloader = AssetsDownloader::Instance();
  // Loops over a copy, because the downloader is handed the same list and may change it.
  for (const auto& b : std::vector<BundleDatas>(downDatas->datas))
    downloader->DownloadBundleManifest(link + "/" + b.name + ".manifest", downDatas);
}

void AdsAssetsLoader::CompletPart(const std::string& path, AssetsDownloader::Datas datas) {
  downDatas = datas;
  if (path == mainManifest) {
    StartPackages();
  } else if (BundleDatas* bundle = Bundle(PackageName(path)); bundle && bundle->bundle) {
    if (bundle->name == mainBundleName) {
      engine::GameObject* frame = PackagePrefab::Instantiate(*bundle->bundle, bundle->mainAssetPrefab, &transform());
      if (frame) {
        // Built hidden; the stamp is given this frame below.
        frame->SetActive(false);
        main = frame;
        if (auto* close = frame->GetComponentInChildren<AdsFrameClose>(true)) close->root = frame;
        comp = frame->GetComponentInChildren<AdsItemList>(true);
        mainReady = true;
      }
    } else if (bundle->name == timbreName) {
      engine::Transform* place = timbrePlace ? &timbrePlace->transform() : &transform();
      if (engine::GameObject* object = PackagePrefab::Instantiate(*bundle->bundle, bundle->mainAssetPrefab, place)) {
        StampAds* s = object->GetComponent<StampAds>();
        if (!s) s = object->AddComponent<StampAds>();
        object->SetActive(true);
        stamp = s;
        stampReady = true;
      }
    } else if (mainReady) {
      PlaceItem(*bundle);
    } else {
      // Without the frame there is no list to put the item in; QueueRoutine places it later.
      queue.push_back(bundle->name);
    }
  }
  // Checked after each part because the frame and the stamp can arrive in either order.
  if (IsReady() && !stamp->mainFrame) stamp->mainFrame = main;
}

void AdsAssetsLoader::PlaceItem(BundleDatas& bundle) {
  // The parent is the item list, or else the frame, or else this object.
  engine::Transform* list = comp ? &comp->transform() : (main ? &main->transform() : &transform());
  engine::GameObject* item = PackagePrefab::Instantiate(*bundle.bundle, bundle.mainAssetPrefab, list);
  if (!item) return;
  item->name = std::to_string(bundle.value);
  item->SetActive(true);
  if (auto* resources = item->GetComponentInChildren<AssetsResources>(true)) {
    resources->link = link + "/";
    // A changed package version means its stored resources are out of date, so they are fetched
    // again.
    resources->mustRedownload = bundle.oldVersion != bundle.version;
    if (resources->mustRedownload) {
      resources->Redownload();
    } else {
      resources->Load();
    }
  }
  // Remembered so that OnDisable can destroy it.
  content.emplace_back(item);
  if (comp) comp->SortByValue();
}

engine::Routine AdsAssetsLoader::QueueRoutine() {
  co_await engine::WaitUntil{[this] { return mainReady; }};
  // Bundles are looked up again by name, since the list may have been replaced during the wait;
  // names no longer in it are skipped.
  for (const std::string& name : std::vector<std::string>(queue))
    if (BundleDatas* bundle = Bundle(name); bundle && bundle->bundle) PlaceItem(*bundle);
  // Nothing is lost here: once the frame is ready, CompletPart places items directly and no longer
  // queues them.
  queue.clear();
}

void AdsAssetsLoader::Failed(const std::string& path, AssetsDownloader::Datas datas) {
  if (path == mainManifest) {
    // Read before the list is replaced. It makes the cached list start its packages once, and not
    // again on each failed retry.
    bool hadList = downDatas && !downDatas->datas.empty();
    downDatas = datas;
    if (datas && datas->tries < AssetsDownloader::maxTries) StartRoutine(RetryList());
    // Meanwhile the cached list serves.
    if (datas && !datas->datas.empty() && !hadList) StartPackages();
    return;
  }
  BundleDatas* bundle = Bundle(PackageName(path));
  if (!bundle) return;
  // The mark stays on the list entry, which is handed back to the downloader on the retry.
  bundle->shouldUpdate = true;
  if (bundle->tries < AssetsDownloader::maxTries) StartRoutine(RetryBundle(path));
}

engine::Routine AdsAssetsLoader::RetryList() {
  co_await engine::WaitSeconds{AssetsDownloader::delayTries};
  // The list is read after the wait, so the retry uses the one current by then.
  AssetsDownloader::Instance()->DownloadListManifest(mainManifest, downDatas);
}

// The path is taken by value because the routine outlives the caller's reference.
engine::Routine AdsAssetsLoader::RetryBundle(std::string path) {
  co_await engine::WaitSeconds{AssetsDownloader::delayTries};
  AssetsDownloader::Instance()->DownloadBundleManifest(path, downDatas);
}

}  // namespace vardeno::ads
