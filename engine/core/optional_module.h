#pragma once
// Services built on large libraries (video decoding on FFmpeg, web requests on libcurl) live in
// shared modules that are opened the first time the service is used, so that a launch that
// never plays a video nor downloads anything neither waits for those libraries nor keeps
// their pages in memory (FFmpeg and its codecs are over a hundred libraries).
//
//   using Make = IWebBackend* (*)();
//   std::string error;
//   auto make = reinterpret_cast<Make>(OptionalModule::Symbol("curl_web", "BrookmereMakeCurlWebBackend", &error));
//   if (!make) Log::Warning(error);   // the caller falls back to its null version
//
// A module "NAME" is the file libbrookmere_NAME.so, looked for next to the executable, in the
// installed module folder (found from the executable's place, like the data) and in the build
// tree's module folder. Modules are opened once and stay loaded.
#include <string>
#include <string_view>

namespace engine {

class OptionalModule {
 public:
  // The address of an exported symbol of the module; none, with the reason, when the module
  // cannot be found or opened or lacks the symbol.
  static void* Symbol(std::string_view module, const char* symbol, std::string* error);
  // Whether the module has been opened in this process.
  static bool Loaded(std::string_view module);
  // The module's file name.
  static std::string FileName(std::string_view module);
};

}  // namespace engine
