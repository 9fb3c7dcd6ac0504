#include "engine/core/storage.h"

#include <fcntl.h>
#include <unistd.h>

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

fs::path& DataPath() {
  static fs::path p;
  return p;
}

fs::path DefaultDataPath() {
  if (const char* env = std::getenv("BROOKMERE_DATA_DIR"); env && *env) return fs::path(env);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "brookmere";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/brookmere";
  return fs::temp_directory_path() / "brookmere";
}

}  // namespace

const fs::path& Storage::PersistentDataPath() {
  fs::path& p = DataPath();
  if (p.empty()) p = DefaultDataPath();
  std::error_code ec;
  fs::create_directories(p, ec);
  return p;
}

void Storage::SetPersistentDataPath(const fs::path& path) {
  DataPath() = path;
  Preferences::Reload();
}

bool Storage::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Storage::CreateDirectory(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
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
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::vector<uint8_t>> Storage::ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::string> Storage::ReadText(const fs::path& path) {
  auto bytes = ReadFile(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool Storage::WriteFileAtomic(const fs::path& path, const void* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp.string());
  const char* p = static_cast<const char*>(data);
  size_t left = size;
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
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Storage::WriteTextAtomic(const fs::path& path, std::string_view text, std::string* error) {
  return WriteFileAtomic(path, text.data(), text.size(), error);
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

nlohmann::json& Values() {
  PrefsState& s = P();
  if (!s.loaded) {
    s.loaded = true;
    s.values = nlohmann::json::object();
    fs::path file = Storage::PersistentDataPath() / Preferences::FILE_NAME;
    if (auto text = Storage::ReadText(file)) {
      nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
      if (j.is_object())
        s.values = std::move(j);
      else
        Log::Warning("Preferences: " + file.string() + " is damaged; starting with no stored values");
    }
  }
  return s.values;
}

}  // namespace

bool Preferences::HasKey(const std::string& key) { return Values().contains(key); }
void Preferences::DeleteKey(const std::string& key) { Values().erase(key); }
void Preferences::DeleteAll() { Values() = nlohmann::json::object(); }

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
