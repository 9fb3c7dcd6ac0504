/*
 * Brings a main manifest, and then single packages, into a cache folder and reports each outcome
 * through an event. ListManifestRoutine fills the shared DownloadDatas and decides by version
 * whether its packages may be stale; BundleRoutine takes one entry of that list and opens it from
 * disk or from the network. Both note their address in currDown while they run, and Finish clears
 * it. The list can be replaced during a wait, so BundleRoutine finds its entry again by name after
 * each request.
 */
#include "toolkit/houseads/assets_downloader.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/content/content_package.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/net/web_request.h"
#include "toolkit/houseads/ads_settings.h"

namespace vardeno::ads {

using engine::Log;
using engine::Storage;

namespace {
std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// A file name taken from an address, or "" when it is not a plain package or manifest name.
std::string SafeFileName(const std::string& address) {
  std::string name = engine::UrlFileName(Slashes(address));
  return IsSafeBundleName(name) ? name : std::string();
}

std::string WithoutExtension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Gives -1 for a missing file as for an unreadable one, so a fetched version of 0 or more counts
// as newer.
int32_t CachedVersion(const std::filesystem::path& manifest) {
  auto text = Storage::ReadText(manifest);
  return text ? ReadManifestVersion(*text) : -1;
}
}  // namespace

AssetsDownloader* AssetsDownloader::Instance() {
  if (auto* found = engine::FindObjectOfType<AssetsDownloader>(true)) return found;
  auto* object = engine::GameObject::Create("[SINGLETON]AssetsDownloader");
  engine::DontDestroyOnLoad(object);
  return object->AddComponent<AssetsDownloader>();
}

void AssetsDownloader::Awake() {
  if (!transform().parent()) engine::DontDestroyOnLoad(&gameObject());
  _root = Storage::PersistentDataPath() / Slashes(assetsCachePath);
  Storage::CreateDirectory(_root);
  StartRoutine(CleanCacheWhenOnline());
}

engine::Routine AssetsDownloader::CleanCacheWhenOnline() {
  std::string server = AdsSettings::ServerBaseAddress();
  if (!server.empty()) {
    auto check = engine::WebRequest::Reach(server, REACH_TIMEOUT_MS);
    co_await check->Send();
    if (check->result() == engine::EWebRequestResult::Success) CleanCache();
  }
  // Set with no server, after a failed check and after a cleaning alike: it tells that the check
  // ended, not that it succeeded.
  _onlineCheckDone = true;
}

std::filesystem::path AssetsDownloader::GetCachePath() const {
  // _root stays empty until Awake has run; before that the path is built from assetsCachePath
  // directly.
  auto root = _root.empty() ? Storage::PersistentDataPath() / assetsCachePath : _root;
  return dirCache.empty() ? root : root / dirCache;
}

void AssetsDownloader::CleanCache() {
  std::error_code ec;
  if (!std::filesystem::is_directory(_root, ec)) return;
  // With the default 7 days the limit lies 604800 seconds back. The cast comes first so that the
  // product is worked out in time_t and not in int.
  const std::time_t limit = std::time(nullptr) - static_cast<std::time_t>(cacheCleanTime) * 24 * 3600;
  // Files are gathered first and deleted after the walk, because removing entries under a running
  // directory iterator leaves open what it visits next.
  std::vector<std::filesystem::path> old;
  for (auto it = std::filesystem::recursive_directory_iterator(_root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    struct stat info {};
    if (it->is_regular_file() && ::stat(it->path().c_str(), &info) == 0 && info.st_atime < limit) old.push_back(it->path());
  }
  for (const auto& file : old) Storage::DeleteFile(file);
}

void AssetsDownloader::DownloadListManifest(const std::string& path, Datas datas) {
  StartRoutine(ListManifestRoutine(path, std::move(datas)));
}

void AssetsDownloader::DownloadBundleManifest(const std::string& path, Datas datas) {
  StartRoutine(BundleRoutine(path, std::move(datas)));
}

void AssetsDownloader::Finish(const std::string& path, Datas datas, bool ok) {
  // The address leaves currDown before the event is raised, so a handler can ask for the same
  // download again at once.
  currDown.erase(std::remove(currDown.begin(), currDown.end(), path), currDown.end());
  if (ok) {
    downloadPartCompleted.Invoke(path, datas);
  } else {
    downloadFailed.Invoke(path, datas);
  }
}

engine::Routine AssetsDownloader::ListManifestRoutine(std::string path, Datas datas) {
  // A second request for an address still in progress ends here without an event; its caller has
  // to rely on the event of the first.
  if (std::find(currDown.begin(), currDown.end(), path) != currDown.end()) co_return;
  currDown.push_back(path);
  std::string fileName = SafeFileName(path);
  engine::WebRequestOptions options;
  options.maxBytes = MAX_BUNDLE_MANIFEST_BYTES;
  options.totalTimeoutMs = requestTimeoutMs;
  auto request = engine::WebRequest::Get(path, options);
  // Without a plain file name there is no place to cache the manifest, so nothing is sent and the
  // failure branch below runs with its own message.
  if (!fileName.empty()) co_await request->Send();

  std::string text = request->result() == engine::EWebRequestResult::Success ? request->text() : std::string();
  std::string error = fileName.empty() ? "manifest address has no plain file name" : request->error();
  DownloadDatas parsed = ParseListManifest(text);
  if (error.empty() && !text.empty() && parsed.version < 0) error = "manifest refused: unreadable or unsafe package names";
  if (!error.empty() || text.empty()) {
    Log::Error((error.empty() ? std::string("empty manifest") : error) + " " + path);
    // A list the caller already holds is kept and only its try is counted. Without one, the cached
    // manifest stands in; its shouldUpdate stays false, which sends BundleRoutine to the files on
    // disk. The failure event is raised in either case.
    if (datas) {
      datas->tries += 1;
    } else if (!fileName.empty()) {
      auto cached = Storage::ReadText(GetCachePath() / fileName);
      datas = std::make_shared<DownloadDatas>(cached ? ParseListManifest(*cached) : DownloadDatas{});
    } else {
      datas = std::make_shared<DownloadDatas>();
    }
    Finish(path, datas, false);
    co_return;
  }

  auto cachedFile = GetCachePath() / fileName;
  auto cachedText = Storage::ReadText(cachedFile);
  DownloadDatas cached = cachedText ? ParseListManifest(*cachedText) : DownloadDatas{};
  // The parsed list is assigned into the caller's own object, so other holders of the pointer see
  // it too. tries is saved first because that assignment would reset it to 0.
  int32_t tries = datas ? datas->tries : 0;
  if (!datas) datas = std::make_shared<DownloadDatas>();
  *datas = std::move(parsed);
  datas->tries = tries;
  // Fetched 5 against cached 4 is an update, 4 against 4 is not. With no cached file the
  // comparison is against -1, so version 0 is an update as well.
  datas->shouldUpdate = datas->version > (cachedText ? cached.version : -1);
  if (datas->shouldUpdate) {
    // Packages the new manifest no longer lists are deleted together with their own manifests; the
    // ones still listed stay until BundleRoutine replaces them.
    for (const auto& old : cached.datas) {
      bool listed = std::any_of(datas->datas.begin(), datas->datas.end(), [&](const BundleDatas& b) { return b.name == old.name; });
      if (listed) continue;
      Storage::DeleteFile(GetCachePath() / old.name);
      Storage::DeleteFile(GetCachePath() / (old.name + ".manifest"));
    }
    Storage::CreateDirectory(GetCachePath());
    std::string writeError;
    // The list in memory is complete by now, so a failed write is logged and the download still
    // counts as done.
    if (!Storage::WriteTextAtomic(cachedFile, text, &writeError)) Log::Error("cannot keep " + fileName + ": " + writeError);
  }
  Finish(path, datas, true);
}

void AssetsDownloader::OpenPackage(BundleDatas& bundle, std::shared_ptr<engine::ContentPackage> package) {
  bundle.bundle = std::move(package);
  bundle.isDone = true;
  // Read from the manifest on disk, so a fetched package must have both its files written before
  // it is opened here.
  bundle.version = CachedVersion(GetCachePath() / (bundle.name + ".manifest"));
  bundle.mainAssetPrefab.clear();
  // The first asset whose name contains ".prefab" becomes the main one; with none the name stays
  // empty.
  for (const auto& asset : bundle.bundle->GetAllAssetNames()) {
    if (asset.find(".prefab") != std::string::npos) {
      bundle.mainAssetPrefab = asset;
      break;
    }
  }
}

bool AssetsDownloader::LoadFromCache(BundleDatas& bundle, std::string* error) {
  auto package = engine::ContentPackage::Open(GetCachePath() / bundle.name, error);
  if (!package) return false;
  OpenPackage(bundle, std::move(package));
  // Equal versions mark a package that was not replaced. After a fetch oldVersion keeps what the
  // cache held before.
  bundle.oldVersion = bundle.version;
  return true;
}

engine::Routine AssetsDownloader::BundleRoutine(std::string manifestPath, Datas datas) {
  if (std::find(currDown.begin(), currDown.end(), manifestPath) != currDown.end()) co_return;
  currDown.push_back(manifestPath);
  // For "ads/cards.manifest" the name is "cards" and the folder below is "ads/", so the package
  // itself is fetched from "ads/cards".
  std::string name = WithoutExtension(SafeFileName(manifestPath));
  // Looked up again after every wait: a new main manifest may have replaced the list meanwhile.
  auto find = [&datas, &name]() -> BundleDatas* {
    if (!datas || name.empty()) return nullptr;
    for (auto& b : datas->datas)
      if (b.name == name) return &b;
    return nullptr;
  };
  BundleDatas* bundle = find();
  if (!bundle) {
    Log::Error("no package of the manifest for " + manifestPath);
    Finish(manifestPath, datas, false);
    co_return;
  }
  std::string folder = Slashes(manifestPath.substr(0, manifestPath.find_last_of("/\\") + 1));
  std::string error;

  // Either flag leads to a request for the package's manifest, but a raised list flag alone does
  // not fetch the package: the versions decide. Fetched 3 against cached 3 falls back to the
  // cache, while a missing cached manifest counts as -1 and leads to a fetch.
  bool fetch = datas->shouldUpdate || bundle->shouldUpdate;
  std::string fetchedManifest;
  if (fetch) {
    bundle->tries += 1;
    engine::WebRequestOptions options;
    options.maxBytes = MAX_BUNDLE_MANIFEST_BYTES;
    options.totalTimeoutMs = requestTimeoutMs;
    auto request = engine::WebRequest::Get(manifestPath, options);
    co_await request->Send();
    bundle = find();
    if (!bundle || request->result() != engine::EWebRequestResult::Success) {
      Log::Error(manifestPath + " " + request->error());
      Finish(manifestPath, datas, false);
      co_return;
    }
    fetchedManifest = request->text();
    if (!bundle->shouldUpdate) {
      bundle->shouldUpdate = ReadManifestVersion(fetchedManifest) > CachedVersion(GetCachePath() / (name + ".manifest"));
      fetch = bundle->shouldUpdate;
    }
  }
  if (!fetch) {
    if (LoadFromCache(*bundle, &error)) {
      Finish(manifestPath, datas, true);
    } else {
      Log::Error(manifestPath + " " + error);
      Finish(manifestPath, datas, false);
    }
    co_return;
  }

  auto cachedManifest = GetCachePath() / (name + ".manifest");
  // Has to be read before the new manifest overwrites the file below.
  if (Storage::Exists(cachedManifest)) bundle->oldVersion = CachedVersion(cachedManifest);
  engine::WebRequestOptions options;
  options.maxBytes = MAX_PACKAGE_BYTES;
  options.totalTimeoutMs = requestTimeoutMs;
  auto request = engine::WebRequest::Get(folder + name, options);
  co_await request->Send();
  bundle = find();
  if (!bundle || request->result() != engine::EWebRequestResult::Success) {
    Log::Error(folder + name + " " + request->error());
    Finish(manifestPath, datas, false);
    co_return;
  }
  // Checked before anything is written: a body that is not a package leaves the cache as it was.
  auto package = engine::ContentPackage::OpenMemory(request->data(), name, &error);
  if (!package) {
    Log::Error(folder + name + " refused: " + error);
    Finish(manifestPath, datas, false);
    co_return;
  }
  Storage::CreateDirectory(GetCachePath());
  const auto& bytes = request->data();
  // The package is written first and its manifest second. If the second write fails, the older
  // version number stays on disk, so a later comparison still sees the package as outdated.
  if (!Storage::WriteFileAtomic(GetCachePath() / name, bytes.data(), bytes.size(), &error) ||
      !Storage::WriteTextAtomic(cachedManifest, fetchedManifest, &error)) {
    Log::Error("cannot keep " + name + ": " + error);
    Finish(manifestPath, datas, false);
    co_return;
  }
  OpenPackage(*bundle, std::move(package));
  Finish(manifestPath, datas, true);
}

}  // namespace vardeno::ads
