#include "toolkit/houseads/bundle_manifest.h"

#include <charconv>

namespace vardeno::ads {

namespace {
constexpr size_t LABEL_LENGTH = 21;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole trimmed text has to be a number: " 12\r" gives 12, while "12a", "+3" and values beyond
// 32 bits fail.
bool ParseInt(std::string_view s, int32_t* out) {
  s = Trim(s);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool AfterColon(std::string_view line, std::string_view* out) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  *out = Trim(line.substr(colon + 1));
  return true;
}
}  // namespace

bool IsSafeBundleName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (unsigned char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

int32_t ReadManifestVersion(std::string_view text) {
  if (text.size() > MAX_BUNDLE_MANIFEST_BYTES) return -1;
  std::string_view first = text.substr(0, text.find('\n'));
  // At least 22 characters are needed: 21 of label and then "7" gives 7, the label alone gives -1.
  if (first.size() <= LABEL_LENGTH) return -1;
  int32_t version = -1;
  return ParseInt(first.substr(LABEL_LENGTH), &version) ? version : -1;
}

DownloadDatas ParseListManifest(std::string_view text) {
  DownloadDatas failed;
  DownloadDatas out;
  out.version = ReadManifestVersion(text);
  if (out.version < 0) return failed;
  auto lines = Lines(text);
  if (lines.size() < MANIFEST_HEADER) return failed;
  // Whole blocks only. A text of 13 lines, the last one empty after a final newline, gives (13 -
  // 4) / 4 = 2 packages and the spare line is ignored.
  size_t count = (lines.size() - MANIFEST_HEADER) / BUNDLE_INFOS_SIZE;
  if (count > MAX_BUNDLES) return failed;
  for (size_t b = 0; b < count; ++b) {
    size_t first = MANIFEST_HEADER + b * BUNDLE_INFOS_SIZE;
    BundleDatas bundle;
    std::string_view name, value;
    if (!AfterColon(lines[first + 1], &name) || !IsSafeBundleName(name) || !AfterColon(lines[first + 3], &value) ||
        !ParseInt(value, &bundle.value))
      return failed;
    bundle.name = std::string(name);
    out.datas.push_back(std::move(bundle));
  }
  return out;
}

}  // namespace vardeno::ads
