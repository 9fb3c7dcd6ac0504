/*
 * Finds content files under an ordered list of root folders, turns JSON files into assets, and
 * builds scene templates on demand. A request is normalised, looked up in the cache, then searched
 * for on disk, parsed, created by the caller's maker or a registered factory, filled by Read and
 * cached. Templates are registered as builder functions and built on first load in their own
 * scene. All of this shares one process-wide store, which takes no lock and owns the assets behind
 * the raw pointers handed out.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The built object is held by a Ref, so once it is destroyed the entry reads as empty and the next
// load builds it again.
struct TemplateEntry {
  std::function<GameObject*()> builder;
  Ref<GameObject> built;
};

// The cache owns assets loaded from files, keyed by normalised path without extension; created
// owns those handed over through Adopt. Pointers to either stay valid until Destroy or UnloadAll.
struct StoreState {
  std::vector<fs::path> roots;
  bool rootsSet = false;
  std::map<std::string, std::unique_ptr<Asset>> cache;
  std::vector<std::unique_ptr<Asset>> created;
  std::map<std::string, std::function<std::unique_ptr<Asset>()>> factories;
  std::map<std::string, TemplateEntry> templates;
};

// Never destroyed, for the same reason as the scenes: assets and templates may use other
// statics when they go.
StoreState& St() {
  static StoreState* s = new StoreState();
  return *s;
}

// The file's extension is lowered before comparing, so the list must hold lower-case entries with
// their dot: ".JSON" matches ".json".
bool HasExtension(const fs::path& p, const std::vector<std::string>& exts) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(exts.begin(), exts.end(), e) != exts.end();
}

std::optional<std::string> ReadWhole(const fs::path& file) {
  // Binary mode keeps the bytes exactly as stored, which LoadBytes depends on.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::string Resources::NormalisePath(std::string_view path) {
  std::string p(path);
  // Backslashes are turned first so that the trimming below sees them too: "\items\sword/" becomes
  // "items/sword". Letter case is kept.
  std::replace(p.begin(), p.end(), '\\', '/');
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

void Resources::SetRoots(std::vector<fs::path> roots) {
  // Replacing the roots leaves the cache alone, so assets already loaded are still returned from
  // it.
  St().roots = std::move(roots);
  St().rootsSet = true;
}

void Resources::AddRoot(const fs::path& root) {
  // Called for its side effect: the default roots must be filled in first, so that the added one
  // is searched after them.
  Roots();
  St().roots.push_back(root);
}

const std::vector<fs::path>& Resources::Roots() {
  if (!St().rootsSet) {
    St().rootsSet = true;
    for (const fs::path& folder : ContentFolders()) St().roots.push_back(folder / "resources");
  }
  return St().roots;
}

const std::vector<fs::path>& Resources::ContentFolders() {
  // Worked out once per process, so a later change to the environment variable has no effect.
  static const std::vector<fs::path> folders = [] {
    std::vector<fs::path> out;
    // Placed first, so a file here wins over one with the same path in the folders below.
    if (const char* env = std::getenv("BROOKMERE_CONTENT_DIR"); env && *env) out.emplace_back(env);
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    fs::path installed = ec ? fs::path() : (program.parent_path() / BM_DATA_FROM_BIN).lexically_normal();
    // The installed folder counts only when it really contains resources; otherwise the folders
    // fixed at build time are used.
    if (!installed.empty() && fs::is_directory(installed / "resources", ec)) {
      out.push_back(installed);
    } else {
      out.emplace_back(BM_CONTENT_DIR);
      out.emplace_back(BM_GENERATED_CONTENT_DIR);
    }
    return out;
  }();
  return folders;
}

// Root order outranks extension order: each extension is tried in the first root before the second
// root is looked at. An empty result means nothing was found.
fs::path Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions) {
  std::string p = NormalisePath(path);
  // Two dots anywhere refuse the path, even inside a name such as "a..b".
  if (p.empty() || p.find("..") != std::string::npos) return {};
  for (const fs::path& root : Roots()) {
    for (const std::string& ext : extensions) {
      // The extension is appended, not substituted, so "map.v2" looks for "map.v2.json". The path
      // has no leading slash by now; an absolute one would replace the root when joined.
      fs::path candidate = root / (p + ext);
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return {};
}

std::vector<fs::path> Resources::ListFiles(std::string_view folder, const std::vector<std::string>& extensions) {
  std::string f = NormalisePath(folder);
  std::vector<fs::path> out;
  if (f.find("..") != std::string::npos) return out;
  for (const fs::path& root : Roots()) {
    fs::path dir = f.empty() ? root : root / f;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    std::vector<fs::path> here;
    // The error-code forms end the walk on a failure instead of throwing.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file(ec) && HasExtension(it->path(), extensions)) here.push_back(it->path());
    }
    // Directory order is unspecified, so each root's files are sorted to make the result
    // repeatable, while the roots keep their own order.
    std::sort(here.begin(), here.end());
    out.insert(out.end(), here.begin(), here.end());
  }
  return out;
}

// Turns a found file back into a load path: "items/sword.json" under a root gives "items/sword". A
// file outside all the roots falls back to its bare name.
static std::string RelativeResourcePath(const fs::path& file) {
  for (const fs::path& root : Resources::Roots()) {
    std::error_code ec;
    fs::path rel = fs::relative(file, root, ec);
    // A relative path that starts with ".." means the file lies outside this root.
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) {
      rel.replace_extension();
      return rel.generic_string();
    }
  }
  return file.stem().string();
}

// Returns the cached asset or loads it from file. A failure is logged and returns null without
// being cached, so a later call tries again.
Asset* Resources::LoadAsset(std::string_view pathIn, const char* typeName, std::unique_ptr<Asset> (*make)()) {
  std::string path = NormalisePath(pathIn);
  auto& cache = St().cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  fs::path file = FindFile(path, {".json"});
  if (file.empty()) {
    Log::Warning("Resources: no asset at \"" + path + "\"");
    return nullptr;
  }
  std::optional<std::string> text = ReadWhole(file);
  if (!text) {
    Log::Error("Resources: cannot read " + file.string());
    return nullptr;
  }
  // The last argument turns exceptions off; bad syntax gives a discarded value, tested next.
  nlohmann::json data = nlohmann::json::parse(*text, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    Log::Error("Resources: " + file.string() + " is not a JSON object");
    return nullptr;
  }
  std::unique_ptr<Asset> asset;
  // A file without "$type" is taken to be of the requested type.
  std::string declared = data.value("$type", std::string(typeName));
  if (declared == typeName) {
    asset = make();
  } else if (auto f = St().factories.find(declared); f != St().factories.end()) {
    // A different declared type is accepted when a factory is registered for it, and that factory
    // makes the object.
    asset = f->second();
  } else {
    Log::Error("Resources: " + file.string() + " holds a " + declared + ", not a " + typeName);
    return nullptr;
  }
  // Path and name are set before Read so that it can already use them.
  asset->path = path;
  asset->name = fs::path(path).filename().string();
  try {
    asset->Read(data);
  } catch (const std::exception& e) {
    Log::Error("Resources: " + file.string() + " is malformed: " + e.what());
    return nullptr;
  }
  Asset* raw = asset.get();
  // Stored only after Read succeeds, so a malformed asset never enters the cache. Moving the owner
  // does not move the object, and raw stays valid.
  cache[path] = std::move(asset);
  return raw;
}

std::vector<Asset*> Resources::LoadAllAssets(std::string_view folder, const char* typeName,
                                             std::unique_ptr<Asset> (*make)()) {
  std::vector<Asset*> out;
  for (const fs::path& file : ListFiles(folder, {".json"})) {
    std::optional<std::string> text = ReadWhole(file);
    if (!text) continue;
    nlohmann::json data = nlohmann::json::parse(*text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
      Log::Error("Resources: " + file.string() + " is not a JSON object");
      continue;
    }
    // The type is checked here first because a folder may mix types: unrelated files are skipped
    // quietly, where LoadAsset would log an error.
    std::string declared = data.value("$type", std::string());
    bool matches = declared == typeName || declared.empty() || St().factories.count(declared);
    if (!matches) continue;
    // Loading by path shares the cache, so an asset already loaded comes back as the same object.
    if (Asset* a = LoadAsset(RelativeResourcePath(file), typeName, make)) out.push_back(a);
  }
  return out;
}

// Adopted assets are owned here but have no cache entry, so a path lookup does not find them.
void Resources::Adopt(std::unique_ptr<Asset> asset) { St().created.push_back(std::move(asset)); }

void Resources::RegisterFactory(const std::string& typeName, Factory factory) {
  St().factories[typeName] = std::move(factory);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  // The empty extension comes first in each root, so a path that already names its file exactly
  // wins over "name.txt".
  fs::path file = FindFile(path, {"", ".txt", ".json", ".csv", ".md"});
  if (file.empty()) return std::nullopt;
  return ReadWhole(file);
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(std::string_view path) {
  // No extension is tried here, so the path must include it.
  fs::path file = FindFile(path, {""});
  if (file.empty()) return std::nullopt;
  auto text = ReadWhole(file);
  if (!text) return std::nullopt;
  return std::vector<unsigned char>(text->begin(), text->end());
}

void Resources::RegisterTemplate(const std::string& path, std::function<GameObject*()> builder) {
  // Registering a path again replaces the whole entry, so the next load runs the new builder.
  St().templates[NormalisePath(path)] = TemplateEntry{std::move(builder), {}};
}

GameObject* Resources::LoadTemplate(std::string_view pathIn) {
  std::string path = NormalisePath(pathIn);
  auto it = St().templates.find(path);
  if (it == St().templates.end()) return nullptr;
  if (GameObject* g = it->second.built.Get()) return g;
  // Objects the builder creates should land in the template scene, so the creation scene is
  // switched just for the call and then put back.
  Scene* previous = SceneManager::SetCreationScene(SceneManager::TemplateScene());
  GameObject* built = it->second.builder ? it->second.builder() : nullptr;
  SceneManager::SetCreationScene(previous);
  // A null result leaves the handle empty, so the next load calls the builder again.
  it->second.built = built;
  return built;
}

std::vector<GameObject*> Resources::LoadAllTemplates(std::string_view folder) {
  std::string f = NormalisePath(folder);
  // Names are gathered before any builder runs, so changes a builder makes to the templates cannot
  // disturb the walk. The added slash makes "ui" match "ui/menu" but not "uikit/menu".
  std::vector<std::string> names;
  for (auto& [path, entry] : St().templates)
    if (f.empty() || path.rfind(f + "/", 0) == 0) names.push_back(path);
  std::vector<GameObject*> out;
  for (auto& n : names)
    if (GameObject* g = LoadTemplate(n)) out.push_back(g);
  return out;
}

// Frees an asset from whichever list owns it; a pointer found in neither is ignored. After a
// cached asset goes, its path is read from file again on the next load.
void Resources::Destroy(Asset* asset) {
  if (!asset) return;
  auto& cache = St().cache;
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (it->second.get() == asset) {
      cache.erase(it);
      return;
    }
  std::erase_if(St().created, [asset](const std::unique_ptr<Asset>& a) { return a.get() == asset; });
}

void Resources::UnloadAll() {
  St().cache.clear();
  St().created.clear();
  // Only the built objects go. Builders, factories and roots stay registered, so templates and
  // assets can be loaded again afterwards.
  for (auto& [path, entry] : St().templates) {
    if (GameObject* g = entry.built.Get()) DestroyImmediate(g);
    entry.built = nullptr;
  }
}

}  // namespace engine
