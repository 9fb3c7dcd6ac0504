/*
 * Fetches the ads manifest, compares its hash with the stored one and downloads either everything
 * again or only the missing files, then fills the panel from disk. DownloadManifest starts this
 * and falls back on the cached copy when no usable manifest arrives. The download routines share
 * _problemWithAssetsCount: it goes up before a request starts and down once the file is stored,
 * and LoadAssetsWhenReady waits for it to reach zero before LoadAllAssetsIntoAttributes may set
 * isReady. Display, StartVideo and DelayedHide then work with what was loaded.
 */
#include "toolkit/houseads/ads_downloader.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/hash128.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/net/web_request.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/video/video_player.h"
#include "toolkit/houseads/ads_settings.h"
#include "toolkit/houseads/ads_store_link.h"

namespace vardeno::ads {

using engine::Log;
using engine::Storage;

// Values already set on the component, such as a link given through SetLink, win; the settings
// fill only what is empty.
void AdsDownloader::Awake() {
  const AdsSettings& settings = AdsSettings::Current();
  if (_link.empty()) _link = AdsSettings::ServerBaseAddress();
  if (appIdentifiers.empty()) appIdentifiers = settings.appIdentifiers;
  if (applicationIdentifier.empty()) applicationIdentifier = settings.applicationIdentifier;
  if (!transform().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void AdsDownloader::RemoveOldAdsAssets() {
  Storage::DeleteDirectory(AdsContentPath());
  Storage::CreateDirectory(AdsContentPath());
}

engine::Routine AdsDownloader::DownloadManifest() {
  // The base address empty means house ads are off: nothing is asked of any server.
  if (isReady || _requesting || _link.empty()) co_return;
  // Set before the first wait so that a second call made meanwhile returns at once; cleared at the
  // end for a good and a failed request alike.
  _requesting = true;
  engine::WebRequestOptions options;
  options.maxBytes = AdsManifest::MAX_BYTES;
  options.totalTimeoutMs = requestTimeoutMs;
  options.acceptContentTypes = "application/json,text/plain";
  auto request = engine::WebRequest::Get(_link + "/manifest.json", options);
  co_await request->Send();

  bool haveManifest = false;
  if (request->result() != engine::EWebRequestResult::Success) {
    Log::Error("error downloading manifest : " + request->error());
  } else if (std::string text = request->text(); !text.empty()) {
    std::string why;
    if (auto manifest = ParseAdsManifest(text, &why)) {
      haveManifest = true;
      _currentAdsManifest = std::move(*manifest);
      // The hash is taken over the raw text, so even one added blank counts as a new manifest and
      // refreshes every asset.
      std::string hash = engine::ComputeHash128(text).ToHex();
      if (engine::Preferences::GetString(PreferenceHash_Key) == hash) {
        CheckAdsForMissingAssets();
      } else {
        engine::Preferences::SetString(PreferenceHash_Key, hash);
        engine::Preferences::Save();
        DownloadAllAssetsFromManifest();
        // Written only after DownloadAllAssetsFromManifest, whose RemoveOldAdsAssets empties the
        // folder and would take an earlier copy with it.
        Storage::CreateDirectory(AdsContentPath());
        std::string error;
        if (!Storage::WriteTextAtomic(AdsContentPath() / "manifest.json", text, &error))
          Log::Error("AdsDownloader: cannot keep the manifest: " + error);
      }
    } else {
      // A refused manifest changes nothing on the device; the cached one serves instead.
      Log::Warning("AdsDownloader: manifest refused: " + why);
    }
  }
  request.reset();
  if (!haveManifest) RecoverCachedManifest();
  _requesting = false;
}

// Parses the kept text under the same limits as a fresh one, then only fills gaps; the stored hash
// is left as it is. Without a stored hash the disk is not read.
bool AdsDownloader::RecoverCachedManifest() {
  if (engine::Preferences::GetString(PreferenceHash_Key).empty()) return false;
  auto text = Storage::ReadText(AdsContentPath() / "manifest.json");
  if (!text) return false;
  std::string why;
  auto manifest = ParseAdsManifest(*text, &why);
  if (!manifest) {
    Log::Warning("AdsDownloader: cached manifest unreadable: " + why);
    return false;
  }
  _currentAdsManifest = std::move(*manifest);
  CheckAdsForMissingAssets();
  return true;
}

// Both callers set _currentAdsManifest first, since it is dereferenced here. A missing folder
// means nothing is cached, so the full refresh takes over; otherwise the count is rebuilt from
// zero, one per missing file.
void AdsDownloader::CheckAdsForMissingAssets() {
  if (!Storage::Exists(AdsContentPath())) {
    Storage::CreateDirectory(AdsContentPath());
    DownloadAllAssetsFromManifest();
    return;
  }
  _problemWithAssetsCount = 0;
  const AdsManifest& m = *_currentAdsManifest;
  CheckAdsAsset(AdsAssetType::stamp, "stamp", m.stamp);
  for (size_t i = 0; i < m.buttons.size(); ++i)
    CheckAdsAsset(AdsAssetType::button, "button_image_" + std::to_string(i), m.buttons[i].image);
  for (size_t i = 0; i < m.videos.size(); ++i) CheckAdsAsset(AdsAssetType::video, "video" + std::to_string(i), m.videos[i]);
  StartRoutine(LoadAssetsWhenReady());
}

void AdsDownloader::CheckAdsAsset(AdsAssetType type, const std::string& name, const std::string& address) {
  Storage::CreateDirectory(AdsFolderFor(type));
  // Only existence is checked. An address that changed under the same name shows up as a different
  // manifest hash and takes the full refresh instead.
  if (Storage::Exists(CachedFile(type, name, address))) return;
  ++_problemWithAssetsCount;
  DownloadAsset(type, name, address);
}

void AdsDownloader::DownloadAsset(AdsAssetType type, const std::string& name, const std::string& address) {
  auto file = CachedFile(type, name, address);
  if (type == AdsAssetType::video) {
    StartRoutine(DownloadVideo(file, address));
  } else {
    StartRoutine(DownloadTexture(file, address));
  }
}

// Counts each asset before starting its routine and starts the waiter last, so a quick first
// download cannot end a new wait ahead of the rest. A manifest with 3 buttons and 2 videos counts
// 1 + 3 + 2 = 6.
void AdsDownloader::DownloadAllAssetsFromManifest() {
  RemoveOldAdsAssets();
  _problemWithAssetsCount = 0;
  const AdsManifest& m = *_currentAdsManifest;
  Storage::CreateDirectory(AdsFolderFor(AdsAssetType::stamp));
  ++_problemWithAssetsCount;
  DownloadAsset(AdsAssetType::stamp, "stamp", m.stamp);
  Storage::CreateDirectory(AdsFolderFor(AdsAssetType::button));
  for (size_t i = 0; i < m.buttons.size(); ++i) {
    ++_problemWithAssetsCount;
    DownloadAsset(AdsAssetType::button, "button_image_" + std::to_string(i), m.buttons[i].image);
  }
  Storage::CreateDirectory(AdsFolderFor(AdsAssetType::video));
  for (size_t i = 0; i < m.videos.size(); ++i) {
    ++_problemWithAssetsCount;
    DownloadAsset(AdsAssetType::video, "video" + std::to_string(i), m.videos[i]);
  }
  StartRoutine(LoadAssetsWhenReady());
}

// Path and address are taken by value because the coroutine outlives the caller's locals across
// its wait.
engine::Routine AdsDownloader::DownloadTexture(std::filesystem::path file, std::string address) {
  engine::WebRequestOptions options;
  options.maxBytes = MAX_IMAGE_BYTES;
  options.totalTimeoutMs = requestTimeoutMs;
  auto request = engine::WebRequest::GetTexture(address, options);
  ++_downloadsRunning;
  co_await request->Send();
  --_downloadsRunning;
  auto texture = request->texture();
  if (!texture) {
    Log::Error("Error: " + request->error() + ", " + address);
    co_return;
  }
  // The picture is encoded afresh rather than saved as received; StoresAsJpeg reads the same
  // address as CachedFile, so a ".jpeg" name gets JPEG bytes.
  std::vector<uint8_t> bytes = StoresAsJpeg(address) ? texture->EncodeToJPG() : texture->EncodeToPNG();
  std::string error;
  // Written under a temporary name and renamed, so a cut write never leaves half a picture.
  if (bytes.empty() || !Storage::WriteFileAtomic(file, bytes.data(), bytes.size(), &error)) {
    Log::Error("Error: cannot store " + file.filename().string() + " " + error + ", " + address);
    co_return;
  }
  --_problemWithAssetsCount;
}

// Unlike DownloadTexture, this stores the received bytes as they are, so the accepted content
// types are narrowed to video or plain binary data.
engine::Routine AdsDownloader::DownloadVideo(std::filesystem::path file, std::string address) {
  engine::WebRequestOptions options;
  options.maxBytes = MAX_VIDEO_BYTES;
  options.totalTimeoutMs = requestTimeoutMs;
  options.acceptContentTypes = "video/,application/octet-stream";
  auto request = engine::WebRequest::Get(address, options);
  ++_downloadsRunning;
  co_await request->Send();
  --_downloadsRunning;
  if (request->result() != engine::EWebRequestResult::Success) {
    Log::Error("Error: " + request->error() + ", " + address);
    co_return;
  }
  const auto& bytes = request->data();
  std::string error;
  if (!Storage::WriteFileAtomic(file, bytes.data(), bytes.size(), &error)) {
    Log::Error("Error: cannot store " + file.filename().string() + " " + error + ", " + address);
    co_return;
  }
  --_problemWithAssetsCount;
}

engine::Routine AdsDownloader::LoadAssetsWhenReady() {
  // One waiter per request: a check that follows a full refresh replaces nothing.
  if (_waiting) co_return;
  _waiting = true;
  co_await engine::WaitUntil{[this] { return _problemWithAssetsCount <= 0; }};
  _waiting = false;
  LoadAllAssetsIntoAttributes();
}

void AdsDownloader::LoadAllAssetsIntoAttributes() {
  const AdsManifest& m = *_currentAdsManifest;
  // The search runs through all groups without stopping, so the last one holding this app's
  // identifier wins; -1 stays when none does.
  _indexOfIdentifier = -1;
  for (size_t p = 0; p < appIdentifiers.size(); ++p) {
    const auto& ids = appIdentifiers[p];
    if (std::find(ids.begin(), ids.end(), applicationIdentifier) != ids.end()) _indexOfIdentifier = static_cast<int>(p);
  }
  // Index 0 gives video 1, so the manifest must then list at least 2 videos; index 2 or -1 gives
  // video 0 and needs just one.
  const size_t v = _indexOfIdentifier == 0 ? 1 : 0;
  if (m.buttons.size() < appIdentifiers.size() || m.videos.size() < v + 1) {
    Log::Warning("AdsDownloader: the manifest lists " + std::to_string(m.buttons.size()) + " buttons and " +
                 std::to_string(m.videos.size()) + " videos, fewer than the app list needs");
    return;
  }

  auto videoFile = CachedFile(AdsAssetType::video, "video" + std::to_string(v), m.videos[v]);
  if (Storage::Exists(videoFile)) _videoURL = videoFile.string();
  if (videoAdLink) videoAdLink->SetLink(m.buttons[v].googleLink);

  _buttonsTextures.clear();
  for (size_t p = 0; p < appIdentifiers.size(); ++p) _buttonsTextures.push_back(std::make_shared<engine::Texture2D>(2, 2));
  for (size_t p = 0; p < appIdentifiers.size(); ++p) {
    if (static_cast<int>(p) == _indexOfIdentifier) continue;
    auto file = CachedFile(AdsAssetType::button, "button_image_" + std::to_string(p), m.buttons[p].image);
    if (!Storage::Exists(file)) continue;
    // This app's own entry is skipped and later ones move down by one. With 3 groups and this app
    // at index 1, entry 0 fills slot 0, entry 2 fills slot 1, and slot 2 keeps its 2x2
    // placeholder.
    size_t slot = (_indexOfIdentifier >= 0 && static_cast<int>(p) > _indexOfIdentifier) ? p - 1 : p;
    auto bytes = Storage::ReadFile(file);
    if (!bytes || !_buttonsTextures[slot]->LoadImage(*bytes))
      Log::Warning("AdsDownloader: cached button picture unreadable: " + file.filename().string());
  }

  auto stampFile = CachedFile(AdsAssetType::stamp, "stamp", m.stamp);
  if (Storage::Exists(stampFile)) {
    std::string error;
    stampTexture = engine::Texture2D::FromFile(stampFile, &error);
    if (stampTexture) {
      stampSprite = engine::Sprite::Create(stampTexture, engine::Vector2{0, 0});
    } else {
      Log::Warning("AdsDownloader: cached stamp unreadable: " + error);
    }
  }

  for (size_t k = 0; k < app_Icons.size() && k < _buttonsTextures.size(); ++k) {
    engine::GameObject* icon = app_Icons[k].Get();
    if (!icon) continue;
    if (icon->transform().childCount() > 0) {
      if (auto* image = icon->transform().GetChild(0)->gameObject().GetComponent<engine::Image>())
        image->sprite = engine::Sprite::Create(_buttonsTextures[k], engine::Vector2{0, 0});
    }
    // Undoes the slot shift above: with this app at index 1, icon 0 links to entry 0 and icon 1 to
    // entry 2, matching the pictures they carry.
    size_t entry = (_indexOfIdentifier >= 0 && static_cast<int>(k) >= _indexOfIdentifier) ? k + 1 : k;
    if (auto* link = icon->GetComponent<AdsStoreLink>(); link && entry < m.buttons.size())
      link->SetLink(m.buttons[entry].googleLink);
  }
  isReady = true;
}

void AdsDownloader::Display() {
  PopUpBase::Display();
  if (!adsVideoPlayer || !videoScreen || _videoURL.empty()) return;
  StartRoutine(StartVideo());
}

// Polls once a second until the player is prepared, and gives up on a player error or when the
// panel closes. Display checks the player and the screen beforehand, as both are used here
// directly.
engine::Routine AdsDownloader::StartVideo() {
  adsVideoPlayer->url = _videoURL;
  adsVideoPlayer->Prepare();
  while (!adsVideoPlayer->isPrepared()) {
    if (!adsVideoPlayer->error().empty()) {
      Log::Warning("AdsDownloader: video cannot play: " + adsVideoPlayer->error());
      co_return;
    }
    co_await engine::WaitRealSeconds{1.0f};
    // Closed while the video was being prepared: it stays stopped.
    if (!IsShown() || closing()) co_return;
  }
  videoScreen->texture = adsVideoPlayer->texture();
  adsVideoPlayer->Rewind();
  adsVideoPlayer->Play();
}

// The closing is awaited first, so the video stops only after it has finished.
engine::Routine AdsDownloader::DelayedHide() {
  co_await BaseDelayedHide();
  if (adsVideoPlayer) adsVideoPlayer->Stop();
}

}  // namespace vardeno::ads
