/*
 * Serves whole-file reads and writes, a lock on the data folder and the stored preferences. One
 * process-wide path names the folder: it is picked from the environment on first use unless set
 * earlier, and the lock and the preferences both locate their files through it. Preference calls
 * work on a JSON object in memory, filled from disk on first use and written back by Save()
 * through the same atomic write that callers can use directly. The path, lock and preference state
 * have no mutex, so threads that share them must take turns.
 */
#include "engine/core/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Empty means not chosen yet. Being a function-local static, it is ready even when another static
// initializer asks for it.
fs::path& DataPath() {
  static fs::path p;
  return p;
}

// The first variable that is set and not empty wins, so an empty XDG_DATA_HOME falls through to
// HOME. The temporary folder is the last resort, for environments with none of the three.
fs::path DefaultDataPath() {
  if (const char* env = std::getenv("BROOKMERE_DATA_DIR"); env && *env) return fs::path(env);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "brookmere";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/brookmere";
  return fs::temp_directory_path() / "brookmere";
}

}  // namespace

// The folder is created on every call, so one deleted during the run comes back. A failure to
// create it is not reported here; it shows up when a file inside is opened. The reference follows
// later calls of SetPersistentDataPath, so copy it to remember a folder.
const fs::path& Storage::PersistentDataPath() {
  fs::path& p = DataPath();
  if (p.empty()) p = DefaultDataPath();
  std::error_code ec;
  fs::create_directories(p, ec);
  return p;
}

void Storage::SetPersistentDataPath(const fs::path& path) {
  DataPath() = path;
  // The values in memory belong to the old folder. Dropping them makes the next use read the new
  // folder's file, and changes not yet saved are lost, so call Save() first to keep them.
  Preferences::Reload();
}

bool Storage::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Storage::CreateDirectory(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the answer comes from
  // looking at the result instead.
  return fs::is_directory(path, ec);
}

bool Storage::DeleteFile(const fs::path& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

bool Storage::DeleteDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::remove_all(path, ec) > 0;
}

std::vector<fs::path> Storage::ListDirectory(const fs::path& path) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    out.push_back(it->path());
  // Directory iteration has no defined order; sorting gives callers the same list on each run. A
  // missing folder gives an empty list.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::vector<uint8_t>> Storage::ReadFile(const fs::path& path, std::string* error, size_t maxBytes) {
  auto fail = [&](const std::string& what) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = what;
    return std::nullopt;
  };
  // Non-blocking so that opening a FIFO does not wait for a writer; the flag is irrelevant
  // for the regular files actually read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(path.string() + ": " + std::strerror(errno));
  // Closes the descriptor on every return below, including the error returns.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(path.string() + ": " + std::strerror(errno));
  // Checked on the open descriptor rather than on the path, so the file tested is the very one
  // that is read.
  if (!S_ISREG(info.st_mode)) return fail(path.string() + " is not a regular file");
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    return fail(path.string() + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " read at most");
  }
  // The reported size is just a first guess; the loop below reads until end of file. A 10-byte
  // file fills the buffer, which then grows to 4096 so that the next read can return 0, and the
  // result is cut back to 10.
  std::vector<uint8_t> data(static_cast<size_t>(info.st_size));
  size_t got = 0;
  for (;;) {
    // One byte more than the size found, so a file that grew is seen.
    if (got == data.size()) {
      if (data.size() >= maxBytes + 1) return fail(path.string() + " grew past " + std::to_string(maxBytes) + " bytes");
      // The buffer at least doubles but stops at maxBytes + 1. With a limit of 10, an 11th byte
      // fills the buffer and the check above then refuses the file, so a growing file cannot take
      // unlimited memory.
      data.resize(std::min(maxBytes + 1, std::max<size_t>(data.size() * 2, 4096)));
    }
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      // A signal interrupted the call before any byte was read; nothing is lost by trying again.
      if (errno == EINTR) continue;
      return fail("cannot read " + path.string() + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return fail(path.string() + " grew past " + std::to_string(maxBytes) + " bytes");
  data.resize(got);
  return data;
}

std::optional<std::string> Storage::ReadText(const fs::path& path, std::string* error, size_t maxBytes) {
  auto bytes = ReadFile(path, error, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool Storage::WriteFileAtomic(const fs::path& path, const void* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::error_code ec;
  // An error here is left to the open below, which fails and reports it.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // A name of its own (process and a counter), so two writers never share a temporary file.
  static std::atomic<uint64_t> counter{0};
  fs::path tmp = path;
  // Appended to the file name, not added as a path element: "save.json" becomes something like
  // "save.json.tmp-4211-0". Staying in the target's folder keeps both on one filesystem, which
  // rename needs. RemoveStaleTemporaries recognizes these files by the same mark.
  tmp += std::string(TEMP_MARK) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  // O_EXCL makes the call fail rather than reuse a file that already has this name.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp.string());
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  // write may accept fewer bytes than asked, so the loop advances by what was taken. With size 0
  // it is skipped and the target becomes an empty file.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("cannot write " + tmp.string());
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The content must reach the disk before the rename; otherwise a power loss could leave the
  // target's name on a file with missing data.
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot flush " + tmp.string());
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot replace " + path.string());
  }
  // Make the rename itself durable.
  fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the new content is already in place under its name, so a folder that cannot be
  // opened or flushed does not turn the result into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Storage::WriteTextAtomic(const fs::path& path, std::string_view text, std::string* error) {
  return WriteFileAtomic(path, text.data(), text.size(), error);
}

// The walk goes into subfolders as well. It matches the mark anywhere in a file name, so no
// lasting file may have TEMP_MARK in its name.
int Storage::RemoveStaleTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (it->path().filename().string().find(TEMP_MARK) == std::string::npos) continue;
    // Separate from the iterator's error code, so one file that cannot be deleted does not end the
    // walk.
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) {
      Log::Info("Storage: removed " + it->path().string() + ", left by an interrupted write");
      ++removed;
    }
  }
  return removed;
}

bool Storage::KeepAside(const fs::path& path, std::string* error) {
  fs::path aside = path;
  aside += ".damaged";
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    if (error) *error = "cannot move " + path.string() + " to " + aside.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

// The lock lasts as long as fd stays open; -1 means none is held. The folder is a copy, so a later
// change of the data path can be noticed.
struct FolderLock {
  int fd = -1;
  fs::path folder;
};

FolderLock& Lock() {
  static FolderLock lock;
  return lock;
}

}  // namespace

bool Storage::LockDataFolder(std::string* error) {
  FolderLock& lock = Lock();
  const fs::path& folder = PersistentDataPath();
  if (lock.fd >= 0 && lock.folder == folder) return true;
  // Reached with no lock or with one on a different folder. The old lock is given up first, so a
  // failure below leaves the process holding none.
  UnlockDataFolder();
  fs::path file = folder / LOCK_FILE;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  // LOCK_NB returns at once with EWOULDBLOCK when the lock is taken, instead of waiting for the
  // other process to quit.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once because close may change errno.
    int why = errno;
    ::close(fd);
    if (error) {
      *error = why == EWOULDBLOCK ? "another Brookmere is already using the data folder " + folder.string()
                                  : "cannot lock " + file.string() + ": " + std::strerror(why);
    }
    return false;
  }
  lock.fd = fd;
  lock.folder = folder;
  // Nobody else writes here now: whatever temporary file is left was left by a killed writer.
  RemoveStaleTemporaries(folder);
  return true;
}

void Storage::UnlockDataFolder() {
  FolderLock& lock = Lock();
  // Closing the descriptor releases the lock. The lock file itself stays; its presence alone means
  // nothing.
  if (lock.fd >= 0) ::close(lock.fd);
  lock.fd = -1;
  lock.folder.clear();
}

// ---- preferences ----

namespace {

struct PrefsState {
  bool loaded = false;
  nlohmann::json values = nlohmann::json::object();
};

PrefsState& P() {
  static PrefsState s;
  return s;
}

// Every preference call goes through here, so whichever comes first reads the file. The reference
// stays valid for the whole run, but Reload() empties what it refers to.
nlohmann::json& Values() {
  PrefsState& s = P();
  if (!s.loaded) {
    // Set before reading, so a file that fails to load is handled and logged once, not on each
    // access. Reload() clears it.
    s.loaded = true;
    s.values = nlohmann::json::object();
    fs::path file = Storage::PersistentDataPath() / Preferences::FILE_NAME;
    // No file is the normal state of a first run and is not logged.
    if (!Storage::Exists(file)) return s.values;
    std::string error;
    std::optional<std::string> text = Storage::ReadText(file, &error);
    // With exceptions turned off, bad syntax gives a discarded value, which is not an object.
    // Valid JSON of another kind, such as [1, 2], is therefore treated as damaged too.
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (j.is_object()) {
      s.values = std::move(j);
    } else {
      if (text) error = file.string() + " is damaged";
      // Kept aside so that the next Save() does not overwrite it unseen.
      std::string asideError;
      bool kept = Storage::KeepAside(file, &asideError);
      Log::Error("Preferences: " + error + "; " +
                 (kept ? "kept as " + file.string() + ".damaged" : asideError) + "; starting with no stored values");
    }
  }
  return s.values;
}

}  // namespace

bool Preferences::HasKey(const std::string& key) { return Values().contains(key); }
void Preferences::DeleteKey(const std::string& key) { Values().erase(key); }
void Preferences::DeleteAll() { Values() = nlohmann::json::object(); }

// A stored value of another type counts as absent: after SetFloat(key, 2), GetInt(key, 7) gives 7.
int Preferences::GetInt(const std::string& key, int def) {
  auto& v = Values();
  auto it = v.find(key);
  if (it == v.end() || !it->is_number_integer()) return def;
  return it->get<int>();
}
void Preferences::SetInt(const std::string& key, int value) { Values()[key] = value; }

float Preferences::GetFloat(const std::string& key, float def) {
  auto& v = Values();
  auto it = v.find(key);
  if (it == v.end() || !it->is_number_float()) return def;
  return it->get<float>();
}
// Stored as a floating-point number even when whole: 3 is written as 3.0 and reads back as a
// float, which GetFloat insists on. Adding 0.0 turns negative zero into plain zero.
void Preferences::SetFloat(const std::string& key, float value) { Values()[key] = static_cast<double>(value) + 0.0; }

std::string Preferences::GetString(const std::string& key, const std::string& def) {
  auto& v = Values();
  auto it = v.find(key);
  if (it == v.end() || !it->is_string()) return def;
  return it->get<std::string>();
}
void Preferences::SetString(const std::string& key, const std::string& value) { Values()[key] = value; }

bool Preferences::Save() {
  std::string error;
  fs::path file = Storage::PersistentDataPath() / FILE_NAME;
  if (!Storage::WriteTextAtomic(file, Values().dump(1), &error)) {
    Log::Error("Preferences: " + error);
    return false;
  }
  return true;
}

void Preferences::Reload() {
  P().loaded = false;
  P().values = nlohmann::json::object();
}

}  // namespace engine
