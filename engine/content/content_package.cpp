#include "engine/content/content_package.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <set>

#include "engine/core/storage.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}
}  // namespace

bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
  }
  return true;
}

std::optional<ContentPackageIndex> ReadContentPackageIndex(std::span<const uint8_t> file, std::string* error) {
  using Index = ContentPackageIndex;
  if (file.size() < Index::HEADER_BYTES || std::memcmp(file.data(), Index::MAGIC, 4) != 0) {
    Fail(error, "not a content package");
    return std::nullopt;
  }
  if (ReadU32(file.data() + 4) != Index::FORMAT_VERSION) {
    Fail(error, "unsupported content package version " + std::to_string(ReadU32(file.data() + 4)));
    return std::nullopt;
  }
  uint32_t indexBytes = ReadU32(file.data() + 8);
  if (indexBytes > Index::MAX_MANIFEST_BYTES || indexBytes > file.size() - Index::HEADER_BYTES) {
    Fail(error, "content package index too large or cut short");
    return std::nullopt;
  }
  auto json = nlohmann::json::parse(file.begin() + Index::HEADER_BYTES,
                                    file.begin() + Index::HEADER_BYTES + indexBytes, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("assets") || !json["assets"].is_array()) {
    Fail(error, "content package index is not valid");
    return std::nullopt;
  }
  Index index;
  index.dataOffset = Index::HEADER_BYTES + indexBytes;
  index.dataSize = file.size() - index.dataOffset;
  std::set<std::string, std::less<>> names;
  uint64_t offset = 0;
  for (const auto& asset : json["assets"]) {
    if (!asset.is_object() || !asset.contains("name") || !asset["name"].is_string() || !asset.contains("size") ||
        !asset["size"].is_number_unsigned()) {
      Fail(error, "content package index has a malformed entry");
      return std::nullopt;
    }
    ContentPackageEntry entry{asset["name"].get<std::string>(), offset, asset["size"].get<uint64_t>()};
    if (!IsSafeAssetName(entry.name) || !names.insert(entry.name).second) {
      Fail(error, "content package asset name refused: \"" + entry.name.substr(0, 64) + "\"");
      return std::nullopt;
    }
    if (entry.size > index.dataSize - offset) {
      Fail(error, "content package asset \"" + entry.name + "\" runs past the end of the file");
      return std::nullopt;
    }
    offset += entry.size;
    index.entries.push_back(std::move(entry));
  }
  if (offset != index.dataSize) {
    Fail(error, "content package has bytes after its last asset");
    return std::nullopt;
  }
  return index;
}

std::shared_ptr<ContentPackage> ContentPackage::Open(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    Fail(error, "cannot open content package " + file.string());
    return nullptr;
  }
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
  if (bytes.size() > MAX_PACKAGE_BYTES) {
    Fail(error, "content package " + name + " is larger than its cap");
    return nullptr;
  }
  auto index = ReadContentPackageIndex(bytes, error);
  if (!index) return nullptr;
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

const ContentPackageEntry* ContentPackage::Find(std::string_view asset) const {
  for (const auto& e : _index.entries) {
    if (e.name == asset) return &e;
  }
  return nullptr;
}

bool ContentPackage::Contains(std::string_view asset) const { return Find(asset) != nullptr; }

std::span<const uint8_t> ContentPackage::LoadBytes(std::string_view asset) const {
  const auto* e = Find(asset);
  if (!e || _bytes.empty()) return {};
  return std::span<const uint8_t>(_bytes).subspan(_index.dataOffset + e->offset, e->size);
}

std::optional<std::string> ContentPackage::LoadText(std::string_view asset) const {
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
  _bytes.shrink_to_fit();
  _index.entries.clear();
}

bool ContentPackage::Write(const std::filesystem::path& file,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& assets, std::string* error) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, bytes] : assets) {
    if (!IsSafeAssetName(name)) return Fail(error, "asset name refused: \"" + name + "\"");
    list.push_back({{"name", name}, {"size", bytes.size()}});
  }
  std::string index = nlohmann::json{{"assets", list}}.dump();
  if (index.size() > ContentPackageIndex::MAX_MANIFEST_BYTES) return Fail(error, "too many assets for one package");
  std::vector<uint8_t> out(ContentPackageIndex::MAGIC, ContentPackageIndex::MAGIC + 4);
  PutU32(out, ContentPackageIndex::FORMAT_VERSION);
  PutU32(out, static_cast<uint32_t>(index.size()));
  out.insert(out.end(), index.begin(), index.end());
  for (const auto& [name, bytes] : assets) out.insert(out.end(), bytes.begin(), bytes.end());
  return Storage::WriteFileAtomic(file, out.data(), out.size(), error);
}

}  // namespace engine
