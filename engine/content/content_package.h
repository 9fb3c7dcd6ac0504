#pragma once
// Content packages: the engine's archive of assets (see engine/content/README.md for the
// layout). A package is opened from a file, lists its assets by name, hands out their bytes,
// texts or images, and is unloaded as a whole.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

struct ContentPackageEntry {
  std::string name;
  uint64_t offset = 0;  // from the start of the data block
  uint64_t size = 0;
};

// The archive's index, read from its first bytes; none (and why) when it is not a package.
struct ContentPackageIndex {
  static constexpr char MAGIC[4] = {'B', 'M', 'P', 'K'};
  static constexpr uint32_t FORMAT_VERSION = 1;
  static constexpr uint32_t MAX_MANIFEST_BYTES = 1u << 20;
  static constexpr size_t HEADER_BYTES = 12;
  std::vector<ContentPackageEntry> entries;
  uint64_t dataOffset = 0;  // where the first asset's bytes start in the file
  uint64_t dataSize = 0;
};
std::optional<ContentPackageIndex> ReadContentPackageIndex(std::span<const uint8_t> file, std::string* error);

// An asset name is a relative path of plain parts: no "..", ".", empty parts, backslashes,
// drive letters or control characters, at most 200 bytes.
bool IsSafeAssetName(std::string_view name);

// The text manifest written next to a package (OUT + ".manifest"): line 0 is a label padded
// to 21 characters, then the version; then the package's hash, its format, and its assets.
std::string ContentPackageManifestText(std::string label, int version, std::span<const uint8_t> packageBytes,
                                       const std::vector<std::string>& assetNames);

class ContentPackage {
 public:
  static constexpr uint64_t MAX_PACKAGE_BYTES = 256ull << 20;
  // Opens a package file; none (with the reason) when it is missing, too big or malformed.
  static std::shared_ptr<ContentPackage> Open(const std::filesystem::path& file, std::string* error = nullptr);
  static std::shared_ptr<ContentPackage> OpenMemory(std::vector<uint8_t> bytes, std::string name,
                                                    std::string* error = nullptr);

  const std::string& name() const { return _name; }
  bool loaded() const { return !_bytes.empty() || _index.entries.empty(); }
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(std::string_view asset) const;
  // The asset's bytes; empty span when absent or after Unload().
  std::span<const uint8_t> LoadBytes(std::string_view asset) const;
  std::optional<std::string> LoadText(std::string_view asset) const;
  std::shared_ptr<Texture2D> LoadTexture(std::string_view asset, std::string* error = nullptr) const;
  // Frees the package's bytes; assets already loaded as textures stay valid.
  void Unload();

  // Writes a package of the given assets (name, bytes) in that order.
  static bool Write(const std::filesystem::path& file,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& assets, std::string* error);

 private:
  const ContentPackageEntry* Find(std::string_view asset) const;
  std::string _name;
  std::vector<uint8_t> _bytes;
  ContentPackageIndex _index;
};

}  // namespace engine
