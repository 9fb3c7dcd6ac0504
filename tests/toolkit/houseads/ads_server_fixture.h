/*
 * Answers HTTP requests on the loopback from tables of canned responses and steps the engine until
 * a panel has finished with them. A test fills the tables, makes a panel with NewPanel and hands
 * it to RunRequest, then compares the files on disk and the paths asked for. The tables, the
 * preferences and the data folder outlast a panel, so a second panel in the same test acts as the
 * app's next run. Addresses come from the running server, so they must be built after it has
 * started.
 */
#pragma once
// A real ads server on 127.0.0.1 whose answers a test sets path by path, and a panel that
// fetches from it. Runs frames until the panel's request and downloads are over.
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/hash128.h"
#include "engine/net/web_request.h"
#include "engine/render/image_codec.h"
#include "tests/support/engine_test.h"
#include "tools/ads_server/http_server.h"
#include "toolkit/houseads/ads_downloader.h"

namespace testsupport {

class AdsServerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The hash of the last manifest lives in the preferences. Left over from another test, it
    // could make a first run look like a repeated one.
    engine::Preferences::DeleteAll();
    engine::Preferences::Reload();
    engine::WebRequest::SetBackend(engine::MakeCurlWebBackend());
    ASSERT_TRUE(server.Start(0));
  }
  void TearDown() override {
    // The handler uses the mutex and the route tables, which are declared after the server and so
    // destroyed before it. Stopping here comes before either. Some tests have already stopped the
    // server, so a second Stop has to be harmless.
    server.Stop();
    EngineTest::TearDown();
  }

  void Route(const std::string& path, adsserver::HttpResponse response) {
    // The handler reads the tables under the same lock, so a test may change an answer while the
    // server is running.
    std::lock_guard lock(_mutex);
    _routes[path] = std::move(response);
  }
  // Answers every path that starts with the prefix and has no route of its own.
  void RoutePrefix(const std::string& prefix, adsserver::HttpResponse response) {
    std::lock_guard lock(_mutex);
    _prefixRoutes[prefix] = std::move(response);
  }
  void Unroute(const std::string& path) {
    std::lock_guard lock(_mutex);
    // The path then falls back to a matching prefix route, or else to the 404.
    _routes.erase(path);
  }
  std::string Url(const std::string& path) const { return server.BaseUrl() + path; }

  static std::string Png(uint8_t red, int size = 4) {
    // Four bytes for each pixel: the default size of 4 gives 4 * 4 * 4 = 64. The picture is one
    // solid colour whose red value tells a test which picture it got.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = red;
      rgba[i + 1] = 100;
      rgba[i + 2] = 50;
      rgba[i + 3] = 255;
    }
    auto bytes = engine::EncodePng(rgba.data(), size, size);
    return std::string(bytes.begin(), bytes.end());
  }

  // Seven apps; this one is entry 2 unless said otherwise.
  static std::vector<std::vector<std::string>> Apps() {
    return {{"app.zero", "app.zero.free"}, {"app.one"}, {"app.this", "app.this.kids"}, {"app.three"},
            {"app.four"}, {"app.five"}, {"app.six"}};
  }

  // A manifest of seven buttons and two videos, every asset routed on the server.
  std::string ServeManifest(const std::string& tag = "v1") {
    std::string buttons;
    for (int i = 0; i < 7; ++i) {
      // Entries 3 and 4 get other endings while the body stays PNG, which lets tests see how the
      // panel treats an address that disagrees with its data.
      std::string image = "/img/" + tag + "/button" + std::to_string(i) + (i == 3 ? ".jpg" : i == 4 ? ".gif" : ".png");
      Route(image, {200, "image/png", Png(static_cast<uint8_t>(10 * i))});
      buttons += std::string(i ? "," : "") + "{\"image\":\"" + Url(image) + "\",\"googleLink\":\"https://store.example/app" +
                 std::to_string(i) + "\"}";
    }
    Route("/img/" + tag + "/stamp.png", {200, "image/png", Png(200, 8)});
    Route("/vid/" + tag + "/promo0.mp4", {200, "video/mp4", "video zero " + tag});
    Route("/vid/" + tag + "/promo1.mp4", {200, "video/mp4", "video one " + tag});
    std::string text = "{\"stamp\":\"" + Url("/img/" + tag + "/stamp.png") + "\",\"buttons\":[" + buttons +
                       "],\"videos\":[\"" + Url("/vid/" + tag + "/promo0.mp4") + "\",\"" + Url("/vid/" + tag + "/promo1.mp4") +
                       "\"]}";
    Route("/manifest.json", {200, "application/json", text});
    // Callers hash this text and compare it with the stored file, so it must be exactly what was
    // routed.
    return text;
  }

  // A fresh panel (as in a new run: objects gone, stored preferences and files kept).
  vardeno::ads::AdsDownloader* NewPanel(const std::string& thisApp = "app.this") {
    // Destroys the objects of the run before, so panel pointers from an earlier call must not be
    // used after this one.
    engine::Engine::Instance().Reset();
    auto* object = engine::GameObject::Create("AdsPanel");
    auto* panel = object->AddComponent<vardeno::ads::AdsDownloader>();
    panel->appIdentifiers = Apps();
    panel->applicationIdentifier = thisApp;
    panel->SetLink(server.BaseUrl());
    panel->requestTimeoutMs = 600;
    return panel;
  }

  // Runs the manifest request and the downloads; true when the panel became ready.
  bool RunRequest(vardeno::ads::AdsDownloader* panel, int maxMs = 5000) {
    // Makes RequestedPaths and AssetRequests speak of this run alone.
    server.ClearRequestedPaths();
    auto routine = panel->StartRoutine(panel->DownloadManifest());
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < until && !panel->isReady) {
      Frames(1);
      // The manifest routine can end while its downloads still go on, so both must be over before
      // the run counts as finished without success. This saves waiting out maxMs when the panel
      // will never be ready.
      if (!routine.IsRunning() && panel->downloadsRunning() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frames(2);
    return panel->isReady;
  }

  // Every file under the data folder with a hash of its content.
  static std::map<std::string, std::string> DataFiles() {
    std::map<std::string, std::string> out;
    auto root = engine::Storage::PersistentDataPath();
    // The folder may not exist before the first write, and the directory iterator would throw on a
    // missing one.
    if (!std::filesystem::exists(root)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      auto bytes = engine::Storage::ReadFile(e.path());
      out[std::filesystem::relative(e.path(), root).generic_string()] = engine::ComputeHash128(*bytes).ToHex();
    }
    return out;
  }
  static std::map<std::string, std::string> CacheFiles() {
    auto all = DataFiles();
    std::map<std::string, std::string> out;
    for (auto& [k, v] : all)
      if (k.rfind("AdsContent/", 0) == 0) out[k] = v;
    return out;
  }

  std::vector<std::string> AssetRequests() const {
    std::vector<std::string> out;
    for (auto& p : server.RequestedPaths())
      if (p != "/manifest.json") out.push_back(p);
    return out;
  }

  adsserver::HttpServer server{[this](const adsserver::HttpRequest& request) {
    std::lock_guard lock(_mutex);
    if (auto it = _routes.find(request.path); it != _routes.end()) return it->second;
    const adsserver::HttpResponse* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, response] : _prefixRoutes) {
      // An exact route has been tried before this. Among prefixes the longest wins: "/v/clip"
      // matches both "/" and "/v/" and gets the answer of "/v/".
      if (request.path.rfind(prefix, 0) == 0 && prefix.size() >= bestLength) {
        best = &response;
        bestLength = prefix.size();
      }
    }
    return best ? *best : adsserver::HttpResponse{404, "text/plain", "not found"};
  }};

 private:
  std::mutex _mutex;
  std::map<std::string, adsserver::HttpResponse> _routes;
  std::map<std::string, adsserver::HttpResponse> _prefixRoutes;
};

}  // namespace testsupport
