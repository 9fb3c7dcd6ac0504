// House ads in the game, played through the real input path against the project's sample
// folder served on 127.0.0.1: the stamp appears once the ads are ready, a tap asks the gate,
// a failed gate leaves the panel closed, a passed one opens it and the video plays into it.
// With BM_SCREENSHOT_DIR set, the run renders offscreen and writes screenshots there.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/scene_registry.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/input/scripted_input.h"
#include "engine/net/web_request.h"
#include "engine/platform/platform.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"
#include "game/progress/grown_ups_entry.h"
#include "tests/support/engine_test.h"
#include "tools/ads_server/http_server.h"
#include "toolkit/grownups/parental_check_manager.h"
#include "toolkit/houseads/ads_assets_loader.h"
#include "toolkit/houseads/ads_downloader.h"
#include "toolkit/houseads/video_view.h"
#include "toolkit/houseads/ads_hooks.h"
#include "toolkit/houseads/ads_settings.h"
#include "toolkit/houseads/ads_stamp.h"

using namespace engine;
using vardeno::ads::AdsDownloader;

namespace {

class HouseAdsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Preferences::DeleteAll();
    const char* shots = std::getenv("BM_SCREENSHOT_DIR");
    _shots = shots ? shots : "";
    PlatformConfig config;
    config.headless = _shots.empty();
    std::string error;
    ASSERT_TRUE(Platform::Init(config, &error)) << error;
    WebRequest::SetBackend(MakeCurlWebBackend());
    vardeno::ads::AdsHooks::askParentalGate = nullptr;
    vardeno::ads::AdsHooks::openUrl = nullptr;
    ASSERT_TRUE(_server.Start(0));
    vardeno::ads::AdsSettings::SetServerOverride(_server.BaseUrl());
    brookmere::app::RegisterAll();
  }
  void TearDown() override {
    vardeno::ads::AdsSettings::SetServerOverride("");
    vardeno::ads::AdsHooks::askParentalGate = nullptr;
    EngineTest::TearDown();
    Platform::Shutdown();
    _server.Stop();
  }

  // Runs frames (at a real pace, for the downloads and the decode thread) until done() holds.
  template <class F>
  bool RunUntil(F done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return done();
  }
  static Vector2 CentreOf(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    return g ? g->GetComponent<RectTransform>()->ScreenRect().center() : Vector2{-1, -1};
  }
  void Tap(Vector2 at) {
    ScriptedInput script;
    script.Tap(0, at);
    script.Play();
    Frames(3);
  }
  // A grown-up's birth year (or a child's) typed on the gate's key pad, then its judgement.
  void AnswerGate(bool right) {
    vardeno::tools::ParentalCheckManager* gate = vardeno::tools::ParentalCheckManager::Instance();
    ASSERT_TRUE(gate && gate->Busy()) << "the gate is not asking";
    for (char c : std::string(right ? "1980" : "2020"))
      Tap(gate->rootButtons->transform().Find(std::string(1, c))->gameObject().GetComponent<RectTransform>()->ScreenRect().center());
    Frames(60);
    if (right) return;
    // A wrong year only clears the digits; the back key closes the gate with a refusal.
    ScriptedInput().KeyPress(0, EKeyCode::Escape).Play();
    Frames(60);
  }
  static bool GateAsking() {
    vardeno::tools::ParentalCheckManager* gate = vardeno::tools::ParentalCheckManager::Instance();
    return gate && gate->Busy();
  }
  void Shot(const std::string& name) {
    if (_shots.empty()) return;
    std::string error;
    EXPECT_TRUE(Platform::SaveScreenshot(_shots + "/" + name, &error)) << error;
  }

  std::string _shots;
  // The sample folder, its manifest pointed at this server.
  adsserver::HttpServer _server{[this](const adsserver::HttpRequest& request) {
    auto response = adsserver::FolderHandler(BM_ADS_SAMPLE_DIR)(request);
    if (request.path == "/manifest.json") {
      std::string& body = response.body;
      for (size_t at; (at = body.find("http://127.0.0.1:8765")) != std::string::npos;)
        body.replace(at, 21, _server.BaseUrl());
    }
    return response;
  }};
};

TEST_F(HouseAdsTest, StampGatePanelAndVideoThroughTaps) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync("House Ads Demo"));
  Frames(2);
  auto* stamp = GameObject::Find("Ads Stamp");
  ASSERT_TRUE(stamp);
  auto* stampImage = stamp->GetComponent<Image>();
  Vector2 stampAt = CentreOf("Ads Stamp");
  // Before the ads are ready the stamp is hidden and a tap on its place does nothing.
  EXPECT_FALSE(stampImage->enabled());
  Tap(stampAt);
  EXPECT_FALSE(GateAsking());

  ASSERT_TRUE(RunUntil([&] { return stampImage->enabled(); }));
  ASSERT_TRUE(stampImage->sprite);
  auto* panel = FindObjectOfType<AdsDownloader>(true);
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->IsShown());
  Shot("house-ads-stamp.png");

  // A failed gate leaves the panel closed; tapping again asks again.
  Tap(stampAt);
  ASSERT_TRUE(GateAsking());
  Shot("house-ads-gate.png");
  AnswerGate(false);
  Frames(2);
  EXPECT_FALSE(GateAsking());
  EXPECT_FALSE(panel->IsShown());
  Tap(stampAt);
  ASSERT_TRUE(GateAsking());
  AnswerGate(true);
  EXPECT_TRUE(panel->IsShown());

  // The video plays into the panel's screen, its sound through the screen's source.
  VideoPlayer* player = panel->adsVideoPlayer.Get();
  ASSERT_TRUE(player);
  ASSERT_TRUE(RunUntil([&] { return player->isPlaying() && player->framesShown() > 20; }, 900));
  EXPECT_EQ(panel->videoScreen->texture, std::static_pointer_cast<Texture>(player->texture()));
  ASSERT_TRUE(player->targetAudioSource);
  EXPECT_TRUE(player->targetAudioSource->clip);
  Shot("house-ads-panel.png");

  // An app icon's store link also waits for the gate.
  LogCapture log;
  Tap(CentreOf("App Icon 0"));
  ASSERT_TRUE(GateAsking());
  AnswerGate(true);
  EXPECT_TRUE(log.ContainsSubstring("Open link: https://play.google.com/store/apps/details?id=com.vardeno.app0"));

  Tap(CentreOf("Close"));
  ASSERT_TRUE(RunUntil([&] { return !panel->IsShown(); }));
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(HouseAdsTest, TheMenuShowsTheStampOnceAdsAreReadyAndItOpensThePanelBehindTheGate) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync(brookmere::app::StartSceneName()));
  Frames(2);
  auto* stamp = GameObject::Find("Ads Stamp");
  ASSERT_TRUE(stamp);
  auto* stampImage = stamp->GetComponent<Image>();
  EXPECT_FALSE(stampImage->enabled());
  ASSERT_TRUE(RunUntil([&] { return stampImage->enabled(); }));
  Frames(30);
  Shot("menu-stamp.png");
  Tap(CentreOf("Ads Stamp"));
  ASSERT_TRUE(GateAsking());
  AnswerGate(true);
  auto* panel = FindObjectOfType<AdsDownloader>(true);
  ASSERT_TRUE(panel && panel->IsShown());
  ASSERT_TRUE(RunUntil([&] { return panel->adsVideoPlayer->framesShown() > 20; }, 900));
  Shot("menu-panel.png");

  // While the panel shows, a tap on the grown-ups' entry behind it reaches nothing.
  int entryTaps = 0;
  vardeno::brookmere::data::GrownUpsEntry::SetHandler([&] { ++entryTaps; });
  EXPECT_TRUE(vardeno::tools::PopUpCore::TouchPaused());
  Tap(CentreOf("Grown-ups"));
  Frames(30);
  EXPECT_EQ(entryTaps, 0);
  // One back-key press closes the panel and its video, and only the panel: the menu stays.
  ScriptedInput().KeyPress(0, EKeyCode::Escape).Play();
  ASSERT_TRUE(RunUntil([&] { return !panel->IsShown(); }));
  EXPECT_FALSE(panel->adsVideoPlayer->isPlaying());
  EXPECT_FALSE(vardeno::tools::PopUpCore::TouchPaused());
  EXPECT_FALSE(Engine::Instance().isQuitting());
  EXPECT_TRUE(stamp->activeInHierarchy()) << "the menu is still on its home view";
  Tap(CentreOf("Grown-ups"));
  EXPECT_EQ(entryTaps, 1) << "with the panel gone, taps reach the menu again";
  vardeno::brookmere::data::GrownUpsEntry::SetHandler(nullptr);
}

TEST_F(HouseAdsTest, PackageStampOpensTheFrameBehindTheGateAndItsVideoCardPlays) {
  ASSERT_TRUE(SceneManager::LoadSceneAsync("House Ads Demo"));
  Frames(2);
  auto* loader = FindObjectOfType<vardeno::ads::AdsAssetsLoader>();
  ASSERT_TRUE(loader);
  ASSERT_TRUE(RunUntil([&] { return loader->IsReady() && loader->content.size() == 3; }));
  Vector2 stampAt = CentreOf("Package Stamp");
  Tap(stampAt);
  ASSERT_TRUE(GateAsking());
  AnswerGate(true);
  ASSERT_TRUE(loader->main->activeSelf());
  // The video card fetches its clip while the frame shows, then plays it when asked.
  auto* view = loader->main->GetComponentInChildren<vardeno::ads::VideoPlayerToRawImage>();
  auto* files = loader->main->GetComponentInChildren<vardeno::ads::VideoPlayerResources>();
  ASSERT_TRUE(view && files);
  ASSERT_TRUE(RunUntil([&] { return files->loaded && !files->vp->url.empty(); }, 900));
  view->ShowAndPlay();
  ASSERT_TRUE(RunUntil([&] { return view->vp->isPlaying() && view->vp->framesShown() > 10; }, 900));
  Shot("house-ads-packages.png");
  Tap(CentreOf("Close"));
  EXPECT_FALSE(loader->main->activeSelf());
}

}  // namespace
