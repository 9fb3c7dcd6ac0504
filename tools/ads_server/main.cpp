// brookmere-ads-server DIR [--port N]: serves a folder of house-ads content (manifest, pictures,
// videos, packages) on 127.0.0.1 over HTTP until interrupted.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tools/ads_server/http_server.h"

namespace {
// A signal handler may only touch a few kinds of object, and volatile sig_atomic_t is one of them;
// the loop in main polls it.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  int port = 8765;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      try {
        // The index moves on before stoi can throw, so argv[i] in the message below is the
        // rejected word. Text that is no number becomes -1 and fails the same range check as
        // 70000.
        port = std::stoi(argv[++i]);
      } catch (...) {
        port = -1;
      }
      if (port < 0 || port > 65535) {
        std::fprintf(stderr, "brookmere-ads-server: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::printf("usage: brookmere-ads-server DIR [--port N]   (serves DIR on 127.0.0.1, port 8765 by default; 0 picks one)\n");
      // The first word without "--" is the folder; a second one falls through to the error branch.
      return 0;
    } else if (dir.empty() && arg.rfind("--", 0) != 0) {
      dir = arg;
    } else {
      std::fprintf(stderr, "brookmere-ads-server: unknown option %s\nusage: brookmere-ads-server DIR [--port N]\n", arg.c_str());
      return 2;
    }
  }
  if (dir.empty() || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "brookmere-ads-server: give a folder to serve\nusage: brookmere-ads-server DIR [--port N]\n");
    return 2;
  }
  adsserver::HttpServer server(adsserver::FolderHandler(dir));
  std::string error;
  if (!server.Start(port, &error)) {
    std::fprintf(stderr, "brookmere-ads-server: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("Serving %s at %s (Ctrl+C stops)\n", dir.c_str(), server.BaseUrl().c_str());
  // Output to a pipe is buffered, so without the flush a program waiting for the address would not
  // see it while the server runs.
  std::fflush(stdout);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
