#pragma once
// Where house-ads assets live on the device: "AdsContent" under the persistent data folder,
// with "Stamp", "Buttons" and "Videos" inside. File names are built here only, from a fixed
// base name and an extension taken from a known list, so nothing a server sends can choose
// the folder, the file or the kind a cached file is opened as.
#include <filesystem>
#include <string>
#include <string_view>

namespace vardeno::ads {

enum class AdsAssetType { stamp = 0, button = 1, video = 2 };

// The persistent data folder + "AdsContent".
std::filesystem::path AdsContentPath();
// "AdsContent"/"Stamp", "Buttons" or "Videos".
std::filesystem::path AdsFolderFor(AdsAssetType type);
// The extension a cached file takes from its address: the address's own when it is a known
// one for the kind (".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tga" for pictures; ".mp4",
// ".m4v", ".mov", ".webm", ".mkv" for videos), else ".png" for pictures and ".mp4" for videos.
std::string CachedExtension(AdsAssetType type, std::string_view address);
// Folder / (base name + CachedExtension).
std::filesystem::path CachedFile(AdsAssetType type, std::string_view baseName, std::string_view address);
// Whether a picture for this address is stored as JPEG (else PNG).
bool StoresAsJpeg(std::string_view address);

}  // namespace vardeno::ads
