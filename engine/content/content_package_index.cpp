// Reading a package's index: the part of a package that comes from outside and is checked
// before any asset is touched.
#include <nlohmann/json.hpp>

#include <cstring>
#include <set>

#include "engine/content/content_package.h"

namespace engine {

namespace {
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}
}  // namespace

bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  size_t start = 0;
  // After a trailing slash, start equals the size, and this last pass finds the empty part: that
  // is how "a/" is refused.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Read as unsigned, bytes from 0x80 up are not mistaken for control characters, so UTF-8 names
  // pass.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
  }
  return true;
}

// The layout is magic, version, index length, JSON index, then the assets' bytes back to back. The
// index gives only names and sizes; each offset is the sum of the sizes before it.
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
  // The file is known to hold a full header, so the subtraction cannot wrap.
  if (indexBytes > Index::MAX_MANIFEST_BYTES || indexBytes > file.size() - Index::HEADER_BYTES) {
    Fail(error, "content package index too large or cut short");
    return std::nullopt;
  }
  // With exceptions turned off by the last argument, broken JSON comes back as a discarded value,
  // which is tested next.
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
    // The unsigned test refuses negative and fractional sizes, which get would otherwise convert
    // without complaint.
    if (!asset.is_object() || !asset.contains("name") || !asset["name"].is_string() || !asset.contains("size") ||
        !asset["size"].is_number_unsigned()) {
      Fail(error, "content package index has a malformed entry");
      return std::nullopt;
    }
    ContentPackageEntry entry{asset["name"].get<std::string>(), offset, asset["size"].get<uint64_t>()};
    // A repeated name is refused as well, since a lookup by name would only ever reach the first.
    // The message quotes at most 64 bytes of the name.
    if (!IsSafeAssetName(entry.name) || !names.insert(entry.name).second) {
      Fail(error, "content package asset name refused: \"" + entry.name.substr(0, 64) + "\"");
      return std::nullopt;
    }
    // Comparing with what is left avoids an overflow that offset + size could cause. The offset
    // never passes dataSize: with 100 bytes of data and 60 used, a size of 50 is refused because
    // only 40 remain.
    if (entry.size > index.dataSize - offset) {
      Fail(error, "content package asset \"" + entry.name + "\" runs past the end of the file");
      return std::nullopt;
    }
    offset += entry.size;
    index.entries.push_back(std::move(entry));
  }
  // The sizes must account for the whole data block, so a package without assets must end right
  // after its index.
  if (offset != index.dataSize) {
    Fail(error, "content package has bytes after its last asset");
    return std::nullopt;
  }
  return index;
}

}  // namespace engine
