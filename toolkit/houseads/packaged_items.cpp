/*
 * Holds components that package prefabs can name, and the registration that makes them known. Each
 * registered function adds its component and copies any JSON fields while the prefab is still
 * asleep, so they are in place at waking. Some components answer taps by showing or hiding a frame
 * or opening a link; others keep listed files in the downloader's cache folder. For those files
 * the flow runs from OnEnable or a version difference through DownloadRoutine to Load.
 */
#include "toolkit/houseads/packaged_items.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

#include "engine/content/content_package.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/core/transform.h"
#include "engine/net/web_request.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "toolkit/houseads/ads_hooks.h"
#include "toolkit/houseads/ads_store_link.h"
#include "toolkit/houseads/assets_downloader.h"
#include "toolkit/houseads/bundle_manifest.h"
#include "toolkit/houseads/package_prefab.h"
#include "toolkit/houseads/video_view.h"

namespace vardeno::ads {

void StampAds::Awake() { StartRoutine(WaitForFrame()); }

engine::Routine StampAds::WaitForFrame() {
  // The frame is assigned from elsewhere, so the button is hooked only once there is something to
  // show.
  co_await engine::WaitUntil{[this] { return static_cast<bool>(mainFrame); }};
  if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnTap(); });
}

void StampAds::OnTap() {
  if (!mainFrame) return;
  // House ads are a grown-up area: the frame shows only behind the gate.
  if (!parentalControl) {
    mainFrame->SetActive(true);
    return;
  }
  // The answer captures the frame and not the stamp, so it does not depend on the stamp still
  // being there. The reference is tested again when the answer comes.
  engine::Ref<engine::GameObject> frame = mainFrame;
  AdsHooks::AskGate([frame](bool passed) {
    if (passed && frame) frame->SetActive(true);
  });
}

void AdsLink::Awake() {
  // Overwrites whatever url held before waking.
  url = urlGoogle;
  if (auto* button = GetComponent<engine::Button>()) button->onClick.Add([this] { OnTap(); });
}

void AdsLink::OnTap() {
  // Every outward link waits for the gate, whatever parentalControl says.
  OpenLinkBehindGate(url);
}

void AdsFrameClose::Awake() {
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.Add([this] {
      if (root) root->SetActive(false);
    });
}

namespace {
// Reads the number at the start of the object's name: "12 Card" gives 12, while "Card" or a number
// too large for an int gives 0.
int NameValue(const engine::Transform* t) {
  const std::string& name = t->gameObject().name;
  int value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  return ec == std::errc() ? value : 0;
}
}  // namespace

void AdsItemList::SortByValue() {
  // The children are copied out first because SetSiblingIndex changes the order that GetChild
  // reads. The sort is stable, so equal numbers keep their order: "3", "Card", "1" becomes "Card",
  // "1", "3".
  std::vector<engine::Transform*> children;
  for (int i = 0; i < transform().childCount(); ++i) children.push_back(transform().GetChild(i));
  std::stable_sort(children.begin(), children.end(),
                   [](const engine::Transform* a, const engine::Transform* b) { return NameValue(a) < NameValue(b); });
  for (size_t i = 0; i < children.size(); ++i) children[i]->SetSiblingIndex(static_cast<int>(i));
}

void AdsItemList::LateUpdate() {
  // Laid out anew on each call, so a child that was hidden or resized leaves no gap. With spacing
  // 16 and items 140 high the tops lie at 0, -156 and -312.
  float y = 0;
  for (int i = 0; i < transform().childCount(); ++i) {
    engine::Transform* child = transform().GetChild(i);
    if (!child->gameObject().activeSelf()) continue;
    auto* rt = child->gameObject().GetComponent<engine::RectTransform>();
    if (!rt) continue;
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {0, -y};
    y += rt->sizeDelta.y + spacing;
  }
}

std::filesystem::path AssetsResources::CachedFile(const std::string& file) {
  // An empty path means the name was refused; callers test for it before they touch the disk.
  if (!IsSafeBundleName(file)) return {};
  return AssetsDownloader::Instance()->GetCachePath() / file;
}

void AssetsResources::OnEnable() {
  // Picks up a download that Redownload could not start because the object was inactive.
  if (mustRedownload) StartRoutine(DownloadRoutine());
}

void AssetsResources::SetVersionDifference(int difference) {
  // The sign does not matter: a lower version also leads to a new download.
  mustRedownload = difference != 0;
  if (difference != 0) {
    Redownload();
  } else {
    Load();
  }
}

void AssetsResources::Redownload() {
  loaded = false;
  mustRedownload = true;
  onReload.Invoke();
  // The files go even while the object is inactive; mustRedownload then makes OnEnable fetch them.
  for (const auto& file : files)
    if (auto path = CachedFile(file); !path.empty()) engine::Storage::DeleteFile(path);
  if (gameObject().activeInHierarchy()) StartRoutine(DownloadRoutine());
}

void AssetsResources::Load() {
  loaded = true;
  onLoad.Invoke();
}

engine::Routine AssetsResources::DownloadRoutine(float delaySeconds) {
  if (started) co_return;
  if (delaySeconds > 0) co_await engine::WaitSeconds{delaySeconds};
  co_await engine::WaitFrame{};
  // Asked a second time because started is set only after the waits. Two calls in the same frame
  // both pass the first test, and the later one has to stop here.
  if (started) co_return;
  started = true;
  // Works on a copy, so a change to files during a request does not upset the loop. A file that
  // fails is logged and the rest are still tried.
  for (const std::string& file : std::vector<std::string>(files)) {
    auto path = CachedFile(file);
    if (path.empty()) {
      engine::Log::Error("Couldn't load file " + link + file + " (not a plain file name)");
      continue;
    }
    engine::WebRequestOptions options;
    options.maxBytes = AssetsDownloader::MAX_PACKAGE_BYTES;
    auto request = engine::WebRequest::Get(link + file, options);
    co_await request->Send();
    if (request->result() != engine::EWebRequestResult::Success) {
      engine::Log::Error("Couldn't load file " + link + file);
      continue;
    }
    mustRedownload = false;
    const auto& bytes = request->data();
    std::string error;
    if (!engine::Storage::WriteFileAtomic(path, bytes.data(), bytes.size(), &error))
      engine::Log::Error("Couldn't keep file " + file + ": " + error);
  }
  // Cleared before Load, since a Load that starts this routine again could otherwise find the flag
  // set and end at once.
  started = false;
  Load();
}

void VideoPlayerResources::Awake() {
  if (init) return;
  init = true;
  // Searched at waking because the child objects do not exist yet when the component is added. A
  // player assigned earlier is kept.
  if (!vp) vp = GetComponentInChildren<engine::VideoPlayer>(true);
}

void VideoPlayerResources::Load() {
  // The first listed .mp4 that is in the cache wins, and the player gets its local path rather
  // than the link.
  for (const auto& file : files) {
    if (file.find(".mp4") == std::string::npos) continue;
    auto path = CachedFile(file);
    if (path.empty() || !engine::Storage::Exists(path)) continue;
    if (vp) vp->url = path.string();
    AssetsResources::Load();
    return;
  }
  // The video is not there yet: fetch the list again, after a pause so a failing server is
  // not asked every frame.
  loaded = false;
  mustRedownload = true;
  onReload.Invoke();
  // The pause is 2 seconds. An inactive object starts nothing here and leaves the download to
  // OnEnable, which does not pause.
  if (gameObject().activeInHierarchy()) StartRoutine(DownloadRoutine(AssetsDownloader::delayTries));
  AssetsResources::Load();
}

void RegisterPackagedAdsComponents() {
  using nlohmann::json;
  // A missing key or a value that is not an array gives an empty list, and entries that are not
  // strings are dropped.
  auto strings = [](const json& j, const char* key) {
    std::vector<std::string> out;
    if (auto it = j.find(key); it != j.end() && it->is_array())
      for (const auto& s : *it)
        if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
  };
  PackagePrefab::RegisterComponent("StampAds", [](engine::GameObject& g, const json&, const engine::ContentPackage&) {
    g.AddComponent<StampAds>();
  });
  PackagePrefab::RegisterComponent("AdsLink", [](engine::GameObject& g, const json& j, const engine::ContentPackage&) {
    auto* link = g.AddComponent<AdsLink>();
    link->urlGoogle = j.value("urlGoogle", std::string());
    link->urlIOS = j.value("urlIOS", std::string());
    link->urlAmazon = j.value("urlAmazon", std::string());
    // Set here as well as at waking, so url is already filled while the prefab sleeps.
    link->url = link->urlGoogle;
  });
  PackagePrefab::RegisterComponent("ReturnHome", [](engine::GameObject& g, const json&, const engine::ContentPackage&) {
    g.AddComponent<AdsFrameClose>();
  });
  PackagePrefab::RegisterComponent("VerticalList", [](engine::GameObject& g, const json& j, const engine::ContentPackage&) {
    g.AddComponent<AdsItemList>()->spacing = j.value("spacing", 16.0f);
  });
  // The helper is captured by value because the registry keeps this function after the
  // registration has returned.
  PackagePrefab::RegisterComponent("AssetsResources", [strings](engine::GameObject& g, const json& j, const engine::ContentPackage&) {
    g.AddComponent<AssetsResources>()->files = strings(j, "files");
  });
  PackagePrefab::RegisterComponent("VideoPlayerResources",
                                   [strings](engine::GameObject& g, const json& j, const engine::ContentPackage&) {
                                     g.AddComponent<VideoPlayerResources>()->files = strings(j, "files");
                                   });
  PackagePrefab::RegisterComponent("VideoPlayer", [](engine::GameObject& g, const json& j, const engine::ContentPackage&) {
    g.AddComponent<engine::VideoPlayer>()->isLooping = j.value("loop", false);
  });
  PackagePrefab::RegisterComponent("VideoPlayerToRawImage", [](engine::GameObject& g, const json&, const engine::ContentPackage&) {
    g.AddComponent<VideoPlayerToRawImage>();
  });
  PackagePrefab::RegisterComponent("PlayPauseButton", [](engine::GameObject& g, const json& j, const engine::ContentPackage& p) {
    auto* button = g.AddComponent<PlayPauseButton>();
    // A picture that does not load leaves the button's sprite as it was.
    if (auto t = p.LoadTexture(j.value("playSprite", std::string()))) button->playButton = engine::Sprite::Create(t);
    if (auto t = p.LoadTexture(j.value("pauseSprite", std::string()))) button->pauseButton = engine::Sprite::Create(t);
  });
}

}  // namespace vardeno::ads
