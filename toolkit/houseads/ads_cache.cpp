/*
 * Maps a kind of ad asset, a base name and a web address to one path on the device, so the code
 * that stores a file and the code that looks for it agree as long as both pass the same address.
 */
#include "toolkit/houseads/ads_cache.h"

#include <array>

#include "engine/core/storage.h"
#include "engine/net/web_request.h"

namespace vardeno::ads {

std::filesystem::path AdsContentPath() { return engine::Storage::PersistentDataPath() / "AdsContent"; }

std::filesystem::path AdsFolderFor(AdsAssetType type) {
  switch (type) {
    case AdsAssetType::stamp: return AdsContentPath() / "Stamp";
    case AdsAssetType::button: return AdsContentPath() / "Buttons";
    case AdsAssetType::video: return AdsContentPath() / "Videos";
  }
  return AdsContentPath();
}

// A stamp address with an extension outside PICTURES, such as ".webp", gets ".png".
std::string CachedExtension(AdsAssetType type, std::string_view address) {
  static constexpr std::array<std::string_view, 6> PICTURES = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tga"};
  static constexpr std::array<std::string_view, 5> VIDEOS = {".mp4", ".m4v", ".mov", ".webm", ".mkv"};
  std::string ext = engine::UrlExtension(address);
  if (type == AdsAssetType::video) {
    for (auto known : VIDEOS)
      if (ext == known) return ext;
    return ".mp4";
  }
  for (auto known : PICTURES)
    if (ext == known) return ext;
  return ".png";
}

std::filesystem::path CachedFile(AdsAssetType type, std::string_view baseName, std::string_view address) {
  return AdsFolderFor(type) / (std::string(baseName) + CachedExtension(type, address));
}

bool StoresAsJpeg(std::string_view address) {
  // Either picture kind would do here, since only video takes the other list.
  std::string ext = CachedExtension(AdsAssetType::button, address);
  return ext == ".jpg" || ext == ".jpeg";
}

}  // namespace vardeno::ads
