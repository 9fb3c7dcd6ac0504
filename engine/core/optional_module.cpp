/*
 * Opens shared modules on first use and looks up symbols in them. Symbol finds or creates the
 * module's entry in a process-wide table, with Open trying each candidate folder in turn, and then
 * asks the loader for the address. One mutex guards the table, and failed openings are stored in
 * it as well as successful ones.
 */
#include "engine/core/optional_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Opened {
  void* handle = nullptr;
  std::string error;  // why it could not be opened (kept: a missing module is not looked for again)
};

std::mutex& ModulesMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, Opened, std::less<>>& Modules() {
  // Allocated and never freed, so the table stays usable while other statics are being destroyed
  // at exit.
  static auto* modules = new std::map<std::string, Opened, std::less<>>();
  return *modules;
}

std::vector<fs::path> Folders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) folders.push_back(exe.parent_path());
#ifdef BM_MODULES_FROM_BIN
  if (!ec) folders.push_back((exe.parent_path() / BM_MODULES_FROM_BIN).lexically_normal());
#endif
#ifdef BM_MODULE_BUILD_DIR
  folders.emplace_back(BM_MODULE_BUILD_DIR);
#endif
  return folders;
}

Opened Open(std::string_view module) {
  Opened o;
  std::string file = OptionalModule::FileName(module);
  std::string tried;
  for (const fs::path& folder : Folders()) {
    fs::path path = folder / file;
    std::error_code ec;
    // A folder without the file is passed over silently; only files that exist but fail to open
    // add a reason to the error.
    if (!fs::is_regular_file(path, ec)) continue;
    // RTLD_NOW makes unresolved functions fail here instead of at their first call. RTLD_LOCAL
    // keeps the module's symbols from serving libraries loaded later.
    if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      o.handle = h;
      return o;
    }
    const char* why = dlerror();
    tried += "; " + path.string() + ": " + (why ? why : "cannot be opened");
  }
  o.error = "no usable " + file + tried;
  return o;
}

}  // namespace

std::string OptionalModule::FileName(std::string_view module) { return "libbrookmere_" + std::string(module) + ".so"; }

void* OptionalModule::Symbol(std::string_view module, const char* symbol, std::string* error) {
  std::lock_guard lock(ModulesMutex());
  auto& modules = Modules();
  auto it = modules.find(module);
  // Opening happens under the lock, so two threads asking at once cannot both open the module.
  if (it == modules.end()) it = modules.emplace(std::string(module), Open(module)).first;
  const Opened& o = it->second;
  if (!o.handle) {
    if (error) *error = o.error;
    return nullptr;
  }
  dlerror();
  void* address = dlsym(o.handle, symbol);
  if (!address && error) *error = FileName(module) + " has no " + symbol;
  return address;
}

bool OptionalModule::Loaded(std::string_view module) {
  std::lock_guard lock(ModulesMutex());
  auto it = Modules().find(module);
  // An entry alone is not enough, because a failed opening leaves one with a null handle.
  return it != Modules().end() && it->second.handle;
}

}  // namespace engine
