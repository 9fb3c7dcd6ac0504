// libFuzzer target for the readers of what the ads server sends: the house-ads manifest, the
// content packages' text manifests and a package's index. Besides not crashing: whatever is
// accepted keeps within the readers' limits, and every accepted name is one the caches allow.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/content/content_package.h"
#include "toolkit/houseads/ads_manifest.h"
#include "toolkit/houseads/bundle_manifest.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

void CheckAddress(const std::string& address) {
  if (!address.empty() && !vardeno::ads::IsFetchableAddress(address)) Broken("accepted an unfetchable address", address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto manifest = vardeno::ads::ParseAdsManifest(text, &error)) {
    if (manifest->buttons.size() > vardeno::ads::AdsManifest::MAX_ENTRIES ||
        manifest->videos.size() > vardeno::ads::AdsManifest::MAX_ENTRIES)
      Broken("too many entries", std::to_string(manifest->buttons.size()));
    CheckAddress(manifest->stamp);
    for (const auto& b : manifest->buttons) {
      CheckAddress(b.image);
      CheckAddress(b.googleLink);
    }
    for (const auto& v : manifest->videos) CheckAddress(v);
  } else if (error.empty()) {
    Broken("refused without a reason", std::string(text.substr(0, 64)));
  }

  auto list = vardeno::ads::ParseListManifest(text);
  if (list.version < 0 && !list.datas.empty()) Broken("packages in an unreadable manifest", "");
  for (const auto& bundle : list.datas)
    if (!vardeno::ads::IsSafeBundleName(bundle.name)) Broken("unsafe package name", bundle.name);
  (void)vardeno::ads::ReadManifestVersion(text);

  std::span<const uint8_t> bytes(data, size);
  if (auto index = engine::ReadContentPackageIndex(bytes, &error)) {
    uint64_t total = 0;
    for (const auto& e : index->entries) {
      if (!engine::IsSafeAssetName(e.name)) Broken("unsafe asset name", e.name);
      if (e.offset != total) Broken("asset out of order", e.name);
      total += e.size;
    }
    if (total != index->dataSize || index->dataOffset + index->dataSize != size) Broken("sizes do not add up", "");
  }
  return 0;
}
