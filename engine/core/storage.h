#pragma once
// The app's persistent data folder and stored preferences.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Storage {
 public:
  // Per user and writable: --data-dir, else $BROOKMERE_DATA_DIR, else $XDG_DATA_HOME/brookmere,
  // else ~/.local/share/brookmere. Created on first use.
  static const std::filesystem::path& PersistentDataPath();
  static void SetPersistentDataPath(const std::filesystem::path& path);

  static bool Exists(const std::filesystem::path& path);
  static bool CreateDirectory(const std::filesystem::path& path);
  static bool DeleteFile(const std::filesystem::path& path);
  static bool DeleteDirectory(const std::filesystem::path& path);
  static std::vector<std::filesystem::path> ListDirectory(const std::filesystem::path& path);
  static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path);
  static std::optional<std::string> ReadText(const std::filesystem::path& path);
  // Writes next to the target, flushes to disk, then renames over it: the file on disk is
  // always either the old or the new content.
  static bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size,
                              std::string* error = nullptr);
  static bool WriteTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
};

// Small flags and counters. They live in memory and reach the disk on Save() (or a normal
// quit), in one JSON file in the data folder.
class Preferences {
 public:
  static constexpr const char* FILE_NAME = "preferences.json";

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool Save();
  // Forgets the in-memory values; the next use reads the file again.
  static void Reload();
};

}  // namespace engine
