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
  // Files the game reads whole are small; anything bigger is refused before it is read.
  static constexpr size_t MAX_READ_BYTES = size_t{64} << 20;
  // The whole content of a regular file of at most maxBytes; nothing (and why in error) for a
  // missing file, a folder, a FIFO or device, a bigger file or a read error.
  static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                                      size_t maxBytes = MAX_READ_BYTES);
  static std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error = nullptr,
                                             size_t maxBytes = MAX_READ_BYTES);
  // Writes to a temporary file of its own next to the target (TEMP_MARK and a unique
  // suffix), flushes it to disk, then renames it over the target: the file on disk is always
  // either the old or the new content, even with two writers.
  static bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size,
                              std::string* error = nullptr);
  static bool WriteTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
  static constexpr const char* TEMP_MARK = ".tmp-";
  // Deletes the temporary files a killed writer left in the folder (not below it); the number
  // deleted. Only safe while no other process writes there (see LockDataFolder).
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);
  // Renames a file that cannot be used to "<file>.damaged" (replacing an older one), so that
  // writing a fresh one does not lose it; false if it cannot be moved.
  static bool KeepAside(const std::filesystem::path& path, std::string* error = nullptr);

  static constexpr const char* LOCK_FILE = ".lock";
  // Takes an exclusive lock on the data folder for the rest of the process, so that a second
  // game cannot write the same save. False (and why in error) when another process holds it.
  // Taking it again in the same process succeeds.
  static bool LockDataFolder(std::string* error = nullptr);
  static void UnlockDataFolder();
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
