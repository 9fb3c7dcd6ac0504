#pragma once
// The resource store: data assets (JSON files under the content roots, read into typed
// records), texts, and templates registered by name. Everything is loaded once and shared.
// Paths have no extension ("Translations/TranslationsAsset"); "/AudioPools/" names a folder.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"

namespace engine {

class GameObject;

class Asset : public Object {
 public:
  // Resource name (the last part of the path) and path.
  std::string name;
  std::string path;
  // Fills the fields from the file's JSON; throwing reports the file as malformed.
  virtual void Read(const nlohmann::json& data) = 0;
};

#define ENGINE_ASSET(Type)                           \
 public:                                             \
  static constexpr const char* TYPE_NAME = #Type;    \
  std::string TypeName() const override { return #Type; }

class Resources {
 public:
  // Folders searched in order; by default the source content folder and the generated one.
  static void SetRoots(std::vector<std::filesystem::path> roots);
  static void AddRoot(const std::filesystem::path& root);
  static const std::vector<std::filesystem::path>& Roots();
  // The content folders (each with resources/ and sounds/ inside): $BROOKMERE_CONTENT_DIR
  // when set, then the installed data folder when the program runs from an installation
  // (<bin>/BM_DATA_FROM_BIN), else the source tree's content and the build tree's generated
  // content.
  static const std::vector<std::filesystem::path>& ContentFolders();

  // The first existing file for the path with one of the extensions (empty when none).
  static std::filesystem::path FindFile(std::string_view path, const std::vector<std::string>& extensions);
  // Files of a folder (recursive, sorted by path) with one of the extensions.
  static std::vector<std::filesystem::path> ListFiles(std::string_view folder, const std::vector<std::string>& extensions);

  template <class T>
  static T* Load(std::string_view path) {
    return dynamic_cast<T*>(LoadAsset(path, T::TYPE_NAME, &MakeFor<T>));
  }
  // Every asset of the type in the folder and below, in a stable (path) order.
  template <class T>
  static std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (Asset* a : LoadAllAssets(folder, T::TYPE_NAME, &MakeFor<T>))
      if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
    return out;
  }
  // A new empty asset owned by the store.
  template <class T>
  static T* CreateInstance() {
    auto a = std::make_unique<T>();
    T* raw = a.get();
    Adopt(std::move(a));
    return raw;
  }
  // Lets files whose "$type" names a subtype load through a base type.
  template <class T>
  static void RegisterType() {
    RegisterFactory(T::TYPE_NAME, [] { return std::unique_ptr<Asset>(new T()); });
  }

  // A text file (.txt, .json, .csv, .md or the exact name).
  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<std::vector<unsigned char>> LoadBytes(std::string_view pathWithExtension);

  // Templates: object trees built once by a registered builder and kept inactive.
  static void RegisterTemplate(const std::string& path, std::function<GameObject*()> builder);
  static GameObject* LoadTemplate(std::string_view path);
  static std::vector<GameObject*> LoadAllTemplates(std::string_view folder);

  static void Destroy(Asset* asset);
  // Drops every loaded asset and built template (tests).
  static void UnloadAll();
  static std::string NormalisePath(std::string_view path);

 private:
  using Factory = std::function<std::unique_ptr<Asset>()>;
  template <class T>
  static std::unique_ptr<Asset> MakeFor() {
    return std::unique_ptr<Asset>(new T());
  }
  static Asset* LoadAsset(std::string_view path, const char* typeName, std::unique_ptr<Asset> (*make)());
  static std::vector<Asset*> LoadAllAssets(std::string_view folder, const char* typeName,
                                           std::unique_ptr<Asset> (*make)());
  static void Adopt(std::unique_ptr<Asset> asset);
  static void RegisterFactory(const std::string& typeName, Factory factory);
};

}  // namespace engine
