/*
 * Keeps a content package in memory, serves assets out of it, and writes packages in the same
 * layout. Open reads a file and passes the bytes to OpenMemory, which has ReadContentPackageIndex
 * check them before a package object exists. Lookups rely on that check and slice _bytes by the
 * index without testing bounds again. Bytes and index therefore belong together, and Unload drops
 * the entries along with the bytes.
 */
#include "engine/content/content_package.h"

#include <nlohmann/json.hpp>

#include <cstring>

#include "engine/core/hash128.h"
#include "engine/core/storage.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// Low byte first, as ReadContentPackageIndex expects: 1 is written as 01 00 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}
}  // namespace

std::string ContentPackageManifestText(std::string label, int version, std::span<const uint8_t> packageBytes,
                                       const std::vector<std::string>& assetNames) {
  // Readers find the version after exactly 21 characters of label.
  label.resize(21, ' ');
  // The resize also cuts a longer label, so the version starts at column 21 either way.
  std::string text = label + std::to_string(version) + "\n";
  text += "Hash: " + ComputeHash128(packageBytes).ToHex() + "\n";
  text += "Format: BMPK " + std::to_string(ContentPackageIndex::FORMAT_VERSION) + "\n";
  text += "Assets:\n";
  for (const auto& name : assetNames) text += "- " + name + "\n";
  return text;
}

std::shared_ptr<ContentPackage> ContentPackage::Open(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    Fail(error, "cannot open content package " + file.string());
    return nullptr;
  }
  // Checked before reading, so that an oversized file is never loaded into memory.
  if (size > MAX_PACKAGE_BYTES) {
    Fail(error, "content package " + file.string() + " is larger than its cap");
    return nullptr;
  }
  auto bytes = Storage::ReadFile(file);
  if (!bytes) {
    Fail(error, "cannot read content package " + file.string());
    return nullptr;
  }
  return OpenMemory(std::move(*bytes), file.filename().string(), error);
}

std::shared_ptr<ContentPackage> ContentPackage::OpenMemory(std::vector<uint8_t> bytes, std::string name,
                                                           std::string* error) {
  // Repeated here because callers can come with bytes of their own, without going through Open.
  if (bytes.size() > MAX_PACKAGE_BYTES) {
    Fail(error, "content package " + name + " is larger than its cap");
    return nullptr;
  }
  auto index = ReadContentPackageIndex(bytes, error);
  if (!index) return nullptr;
  // The index holds offsets and its own copies of the names, not pointers into the bytes, so it
  // stays valid when the bytes are moved.
  auto package = std::shared_ptr<ContentPackage>(new ContentPackage());
  package->_name = std::move(name);
  package->_bytes = std::move(bytes);
  package->_index = std::move(*index);
  return package;
}

std::vector<std::string> ContentPackage::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& e : _index.entries) names.push_back(e.name);
  return names;
}

// The pointer leads into the index's entries and must not be kept past Unload.
const ContentPackageEntry* ContentPackage::Find(std::string_view asset) const {
  for (const auto& e : _index.entries) {
    if (e.name == asset) return &e;
  }
  return nullptr;
}

bool ContentPackage::Contains(std::string_view asset) const { return Find(asset) != nullptr; }

// The span points into the package's own bytes, so it is valid only until Unload or the end of the
// package. An asset of size zero also gives an empty span; Contains tells the two apart.
std::span<const uint8_t> ContentPackage::LoadBytes(std::string_view asset) const {
  const auto* e = Find(asset);
  if (!e || _bytes.empty()) return {};
  // Entry offsets count from the data block: with a 100-byte index that block starts at 112, so an
  // asset at offset 40 starts at byte 152.
  return std::span<const uint8_t>(_bytes).subspan(_index.dataOffset + e->offset, e->size);
}

std::optional<std::string> ContentPackage::LoadText(std::string_view asset) const {
  // Looked up first so that an empty asset gives an empty string and only an absent one gives
  // none.
  if (!Find(asset) || _bytes.empty()) return std::nullopt;
  auto bytes = LoadBytes(asset);
  return std::string(bytes.begin(), bytes.end());
}

std::shared_ptr<Texture2D> ContentPackage::LoadTexture(std::string_view asset, std::string* error) const {
  if (!Find(asset) || _bytes.empty()) {
    Fail(error, "no asset \"" + std::string(asset) + "\" in " + _name);
    return nullptr;
  }
  auto texture = Texture2D::FromMemory(LoadBytes(asset), error);
  if (texture) texture->name = std::string(asset);
  return texture;
}

void ContentPackage::Unload() {
  _bytes.clear();
  // Clearing alone would keep the vector's capacity, and with it the memory.
  _bytes.shrink_to_fit();
  _index.entries.clear();
}

bool ContentPackage::Write(const std::filesystem::path& file,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& assets, std::string* error) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, bytes] : assets) {
    // The same rule as on reading, so a name that the reader would refuse is never written.
    if (!IsSafeAssetName(name)) return Fail(error, "asset name refused: \"" + name + "\"");
    list.push_back({{"name", name}, {"size", bytes.size()}});
  }
  std::string index = nlohmann::json{{"assets", list}}.dump();
  // The reader enforces this cap too; it also makes the size fit the 32-bit field below.
  if (index.size() > ContentPackageIndex::MAX_MANIFEST_BYTES) return Fail(error, "too many assets for one package");
  std::vector<uint8_t> out(ContentPackageIndex::MAGIC, ContentPackageIndex::MAGIC + 4);
  PutU32(out, ContentPackageIndex::FORMAT_VERSION);
  PutU32(out, static_cast<uint32_t>(index.size()));
  out.insert(out.end(), index.begin(), index.end());
  // Offsets are not stored: the reader adds up the sizes, so the bytes must follow in the order of
  // the list. Sizes 10 and 20 put the second asset at offset 10.
  for (const auto& [name, bytes] : assets) out.insert(out.end(), bytes.begin(), bytes.end());
  return Storage::WriteFileAtomic(file, out.data(), out.size(), error);
}

}  // namespace engine
