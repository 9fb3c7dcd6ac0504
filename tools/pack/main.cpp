// brookmere-pack FOLDER OUT [--version N] [--label TEXT]: packs every file under FOLDER into a
// content package OUT and writes its text manifest to OUT + ".manifest".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content_package.h"
#include "engine/core/storage.h"

namespace fs = std::filesystem;

// Returns 2 for bad arguments and 1 when a file cannot be read or written.
int main(int argc, char** argv) {
  std::string folder, out, label = "ManifestFileVersion: ";
  int version = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The test for a following argument lets a trailing --version fall through to the usage
    // message.
    if (arg == "--version" && i + 1 < argc) {
      // stoi throws both for text that is not a number and for one too large for an int. The index
      // has already moved on, so argv[i] in the message is the bad value.
      try {
        version = std::stoi(argv[++i]);
      } catch (...) {
        std::fprintf(stderr, "brookmere-pack: bad version %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--label" && i + 1 < argc) {
      label = argv[++i];
    } else if (arg.rfind("--", 0) != 0 && folder.empty()) {
      folder = arg;
    } else if (arg.rfind("--", 0) != 0 && out.empty()) {
      out = arg;
    } else {
      std::fprintf(stderr, "usage: brookmere-pack FOLDER OUT [--version N] [--label TEXT]\n");
      return 2;
    }
  }
  if (folder.empty() || out.empty() || !fs::is_directory(folder)) {
    std::fprintf(stderr, "usage: brookmere-pack FOLDER OUT [--version N] [--label TEXT]\n");
    return 2;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Names are relative to FOLDER with forward slashes: content/a/b.png under content becomes
    // a/b.png.
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).generic_string());
  }
  // Makes the order of the assets independent of the order in which the folder is walked.
  std::sort(names.begin(), names.end());
  std::vector<std::pair<std::string, std::vector<uint8_t>>> assets;
  for (const auto& name : names) {
    auto bytes = engine::Storage::ReadFile(fs::path(folder) / name);
    // One unreadable file ends the run before OUT is written.
    if (!bytes) {
      std::fprintf(stderr, "brookmere-pack: cannot read %s\n", name.c_str());
      return 1;
    }
    assets.emplace_back(name, std::move(*bytes));
  }
  std::string error;
  // The package is written first, so a failure here leaves the manifest untouched.
  if (!engine::ContentPackage::Write(out, assets, &error)) {
    std::fprintf(stderr, "brookmere-pack: %s\n", error.c_str());
    return 1;
  }
  auto written = engine::Storage::ReadFile(out);
  std::string manifest = engine::ContentPackageManifestText(label, version, *written, names);
  if (!engine::Storage::WriteTextAtomic(out + ".manifest", manifest, &error)) {
    std::fprintf(stderr, "brookmere-pack: %s\n", error.c_str());
    return 1;
  }
  std::printf("Packed %zu assets into %s (version %d)\n", names.size(), out.c_str(), version);
  return 0;
}
