// brookmere-l10n export DIR [--table FILE]: one PO file per language of the table into DIR.
// brookmere-l10n import DIR [--table FILE]: merges DIR's PO files into the table and writes it.
// The table is the shipped one unless --table names another file.
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/localisation/po_files.h"

using namespace vardeno::tools;

namespace {

const char* USAGE =
    "Usage: brookmere-l10n export DIR [--table FILE]\n"
    "       brookmere-l10n import DIR [--table FILE]\n"
    "The table is " BM_CONTENT_DIR "/resources/Translations/TranslationsAsset.json unless --table is given.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("%s", USAGE);
    return 0;
  }
  std::string table = std::string(BM_CONTENT_DIR) + "/resources/Translations/TranslationsAsset.json";
  if (args.size() == 4 && args[2] == "--table") {
    table = args[3];
  } else if (args.size() != 2) {
    std::fprintf(stderr, "brookmere-l10n: wrong arguments\n%s", USAGE);
    return 2;
  }
  const std::string& command = args[0];
  const std::string& dir = args[1];
  if (command != "export" && command != "import") {
    std::fprintf(stderr, "brookmere-l10n: unknown command '%s'\n%s", command.c_str(), USAGE);
    return 2;
  }
  TranslationAsset asset;
  std::string error;
  if (!ReadTableFile(table, &asset, &error)) {
    std::fprintf(stderr, "brookmere-l10n: %s\n", error.c_str());
    return 1;
  }
  if (command == "export") {
    if (!ExportPoDirectory(asset, dir, &error)) {
      std::fprintf(stderr, "brookmere-l10n: %s\n", error.c_str());
      return 1;
    }
    std::printf("%zu languages written to %s\n", asset.Langs().size(), dir.c_str());
    return 0;
  }
  if (!ImportPoDirectory(asset, dir, &error) || !WriteTableFile(asset, table, &error)) {
    std::fprintf(stderr, "brookmere-l10n: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu languages, %zu categories\n", table.c_str(), asset.Langs().size(), asset.Categories().size());
  return 0;
}
