#pragma once
// The text manifests of content packages. A main manifest lists the packages of the ads
// panel; a package's own manifest carries its version. Line 0 holds 21 characters of label
// then the version; lines 0 to 3 are the header; then 4 lines per package, the package's name
// after the first ":" of the block's second line and its place in the list after the first
// ":" of its fourth line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ContentPackage;
}

namespace vardeno::ads {

struct BundleDatas {
  int32_t tries = 0;
  std::string name;
  bool isDone = false;
  int32_t oldVersion = -1;
  int32_t version = -1;
  bool shouldUpdate = false;
  std::string mainAssetPrefab;
  int32_t value = 0;
  std::shared_ptr<engine::ContentPackage> bundle;
};

struct DownloadDatas {
  int32_t version = -1;
  bool shouldUpdate = false;
  std::vector<BundleDatas> datas;
  int32_t tries = 0;
};

constexpr int MANIFEST_HEADER = 4;
constexpr int BUNDLE_INFOS_SIZE = 4;
constexpr size_t MAX_BUNDLE_MANIFEST_BYTES = 64 * 1024;
constexpr size_t MAX_BUNDLES = 64;

// The version after the 21-character label of line 0; -1 when it cannot be read.
int32_t ReadManifestVersion(std::string_view text);
// A main manifest; any failure to read it (including a package name that is not a plain file
// name) gives version -1 and no packages.
DownloadDatas ParseListManifest(std::string_view text);
// A package name that can name files in the cache: letters, digits, '-', '_' and '.', not
// starting with '.', at most 64 bytes.
bool IsSafeBundleName(std::string_view name);

}  // namespace vardeno::ads
