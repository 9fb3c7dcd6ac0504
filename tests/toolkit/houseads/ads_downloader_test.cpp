// The house-ads panel against a real HTTP server on 127.0.0.1: first run, unchanged and
// changed manifests, missing files, offline runs, and every way the server can fail.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "tests/toolkit/houseads/ads_server_fixture.h"
#include "toolkit/houseads/ads_store_link.h"

namespace {

using testsupport::AdsServerTest;
using vardeno::ads::AdsDownloader;

// Holds a snapshot of the cache after a successful run, so that a later run in the same test can
// be compared with it.
class AdsDownloaderTest : public AdsServerTest {
 protected:
  // A first run that filled the cache.
  void FirstRun() {
    ServeManifest();
    // The ASSERT macros return from FirstRun alone, not from the test that called it. A failed
    // first run is recorded, but the calling test goes on with an empty _goodCache.
    ASSERT_TRUE(RunRequest(NewPanel()));
    _goodCache = CacheFiles();
    ASSERT_FALSE(_goodCache.empty());
  }
  // Path under the data folder to hash of the content. Comparing two such maps finds a changed
  // file as well as a missing or an added one.
  std::map<std::string, std::string> _goodCache;
};

TEST_F(AdsDownloaderTest, FirstRunStoresHashManifestAndEveryAssetThenIsReady) {
  std::string manifest = ServeManifest();
  auto* panel = NewPanel();
  ASSERT_TRUE(RunRequest(panel));
  // The hash is taken over the exact manifest text, so ServeManifest's return value must be the
  // very bytes the server sends.
  EXPECT_EQ(engine::Preferences::GetString(AdsDownloader::PreferenceHash_Key), engine::ComputeHash128(manifest).ToHex());
  EXPECT_EQ(engine::Storage::ReadText(engine::Storage::PersistentDataPath() / "AdsContent/manifest.json"), manifest);
  auto files = CacheFiles();
  for (const char* name : {"AdsContent/Stamp/stamp.png", "AdsContent/Buttons/button_image_0.png",
                           "AdsContent/Buttons/button_image_3.jpg", "AdsContent/Buttons/button_image_4.gif",
                           "AdsContent/Buttons/button_image_6.png", "AdsContent/Videos/video0.mp4",
                           "AdsContent/Videos/video1.mp4"})
    EXPECT_TRUE(files.count(name)) << name;
  // One manifest, one stamp, seven buttons and two videos make 11 files. The exact count also
  // catches a stray file that the list of names above would miss.
  EXPECT_EQ(files.size(), 1u + 1u + 7u + 2u);
  // A ".jpg" address is stored as JPEG; a ".gif" one as PNG data under its own name.
  auto jpg = *engine::Storage::ReadFile(engine::Storage::PersistentDataPath() / "AdsContent/Buttons/button_image_3.jpg");
  auto gif = *engine::Storage::ReadFile(engine::Storage::PersistentDataPath() / "AdsContent/Buttons/button_image_4.gif");
  // The fixture sends PNG data for every picture, whatever the address ends in. FF D8 opens a
  // JPEG, so these bytes prove that the picture was encoded again; the second byte of a PNG is
  // 'P'.
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  EXPECT_EQ(gif[1], 'P');
  ASSERT_TRUE(panel->stampSprite);
  // The stamp is served 8 pixels wide and the buttons 4, so a mixed-up picture shows in its width.
  EXPECT_EQ(panel->stampTexture->width(), 8);
  EXPECT_EQ(panel->stampSprite->normalizedPivot(), (engine::Vector2{0, 0}));
  // This app is entry 2: video 0 plays, its button is left out and the last texture is blank.
  EXPECT_EQ(panel->indexOfIdentifier(), 2);
  EXPECT_NE(panel->videoURL().find("video0.mp4"), std::string::npos);
  ASSERT_EQ(panel->buttonsTextures().size(), 7u);
  // Skipping entry 2 moves the later ones down by one: indices 0 to 5 hold entries 0, 1, 3, 4, 5
  // and 6. Entry 4 is served with red 10 * 4 = 40, and its PNG storage keeps that value exact.
  EXPECT_EQ(panel->buttonsTextures()[3]->GetPixel32(0, 0).r, 40);  // entry 4's picture
  // The blank texture at the end is 2 pixels wide, unlike the 4 of a served picture.
  EXPECT_EQ(panel->buttonsTextures()[6]->width(), 2);
}

TEST_F(AdsDownloaderTest, IconsSkipThisAppsEntryAndTheVideoFollowsIt) {
  ServeManifest();
  // Each name is the second identifier of its app, entry 2 and entry 0, so a match on the first
  // identifier alone would fail here.
  for (const char* thisApp : {"app.this.kids", "app.zero.free"}) {
    SCOPED_TRACE(thisApp);
    auto* panel = NewPanel(thisApp);
    std::vector<vardeno::ads::AdsStoreLink*> links;
    // Six icons serve seven entries, because the app's own entry is left out. They are built anew
    // in each pass, since NewPanel resets the engine and the former objects are gone.
    for (int k = 0; k < 6; ++k) {
      auto* icon = engine::GameObject::Create("Icon" + std::to_string(k), &panel->transform());
      engine::GameObject::Create("Picture", &icon->transform())->AddComponent<engine::Image>();
      links.push_back(icon->AddComponent<vardeno::ads::AdsStoreLink>());
      panel->app_Icons.push_back(icon);
    }
    auto* videoLink = engine::GameObject::Create("VideoLink", &panel->transform())->AddComponent<vardeno::ads::AdsStoreLink>();
    panel->videoAdLink = videoLink;
    ASSERT_TRUE(RunRequest(panel));
    std::vector<std::string> got;
    for (auto* l : links) got.push_back(l->url.substr(l->url.size() - 1));
    bool entryTwo = std::string(thisApp) == "app.this.kids";
    EXPECT_EQ(got, entryTwo ? (std::vector<std::string>{"0", "1", "3", "4", "5", "6"})
                            : (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // The video must advertise another app. Entry 2 gets video 0, which leads to app0; entry 0
    // would meet itself there, so it gets video 1 and app1.
    EXPECT_EQ(videoLink->url, entryTwo ? "https://store.example/app0" : "https://store.example/app1");
    EXPECT_NE(panel->videoURL().find(entryTwo ? "video0.mp4" : "video1.mp4"), std::string::npos);
    auto* picture = panel->app_Icons[0]->transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->texture(), panel->buttonsTextures()[0]);
  }
}

TEST_F(AdsDownloaderTest, UnchangedManifestFetchesNothingAndAMissingFileAlone) {
  FirstRun();
  ASSERT_TRUE(RunRequest(NewPanel()));
  // RunRequest clears the server's list at its start, so this sees the second run only and not the
  // downloads of FirstRun.
  EXPECT_TRUE(AssetRequests().empty());
  EXPECT_EQ(CacheFiles(), _goodCache);

  // The manifest and its stored hash stay as they are. The panel must therefore look for each file
  // itself, as a matching hash alone does not prove the cache complete.
  engine::Storage::DeleteFile(engine::Storage::PersistentDataPath() / "AdsContent/Buttons/button_image_5.png");
  ASSERT_TRUE(RunRequest(NewPanel()));
  EXPECT_EQ(AssetRequests(), (std::vector<std::string>{"/img/v1/button5.png"}));
  EXPECT_EQ(CacheFiles(), _goodCache);
}

TEST_F(AdsDownloaderTest, ChangedManifestFetchesEveryAssetAgain) {
  FirstRun();
  // The new tag changes every address in the manifest and so its hash. The pictures' bytes are the
  // same for both tags, which is why a video's text is used below to prove the replacement.
  std::string changed = ServeManifest("v2");
  ASSERT_TRUE(RunRequest(NewPanel()));
  auto requests = AssetRequests();
  // One stamp, seven buttons and two videos; the manifest's own request is filtered out by
  // AssetRequests.
  EXPECT_EQ(requests.size(), 10u);
  EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](auto& p) { return p.find("/v2/") != std::string::npos; }));
  EXPECT_EQ(engine::Preferences::GetString(AdsDownloader::PreferenceHash_Key), engine::ComputeHash128(changed).ToHex());
  EXPECT_EQ(*engine::Storage::ReadText(engine::Storage::PersistentDataPath() / "AdsContent/Videos/video1.mp4"), "video one v2");
}

TEST_F(AdsDownloaderTest, OfflineRunsUseTheCachedManifestOrShowNothing) {
  {
    engine::LogCapture log;
    server.Stop();
    auto* panel = NewPanel();
    EXPECT_FALSE(RunRequest(panel));
    EXPECT_TRUE(log.ContainsSubstring("error downloading manifest : "));
    // This looks at the whole data folder, preferences included, so a failed first run may not
    // leave even a stored hash behind.
    EXPECT_TRUE(DataFiles().empty());
    EXPECT_FALSE(panel->stampSprite);
  }
  // The manifest is built after the restart, because its addresses come from the server's BaseUrl.
  ASSERT_TRUE(server.Start(0));
  FirstRun();
  server.Stop();
  auto* panel = NewPanel();
  EXPECT_TRUE(RunRequest(panel));
  EXPECT_TRUE(panel->stampSprite);
  EXPECT_EQ(CacheFiles(), _goodCache);
}

TEST_F(AdsDownloaderTest, EveryManifestFaultLeavesTheGoodCacheAndStillGetsReady) {
  FirstRun();
  // The same text that FirstRun cached. The slow and cut cases send it, so only the way it arrives
  // can make them fail.
  std::string good = ServeManifest();
  std::string hash = engine::Preferences::GetString(AdsDownloader::PreferenceHash_Key);
  // Both texts are well-formed JSON with http addresses. That leaves size as the reason to refuse
  // the first, with its 300 KiB of padding, and the 3000-character name as the reason for the
  // second.
  std::string huge = "{\"stamp\":\"" + Url("/img/v1/stamp.png") + "\",\"pad\":\"" + std::string(300 * 1024, 'p') + "\"}";
  std::string longName = "{\"stamp\":\"" + Url("/" + std::string(3000, 'n') + ".png") + "\",\"buttons\":[],\"videos\":[]}";
  // A null logPart means that the case expects no particular message. The slow answer is held back
  // 1500 ms, well past the 600 ms that NewPanel allows a request.
  struct Case {
    const char* what;
    adsserver::HttpResponse answer;
    const char* logPart;
  } cases[] = {
      {"404", {404, "text/plain", "gone"}, "error downloading manifest : HTTP 404"},
      {"500", {500, "text/plain", "boom"}, "error downloading manifest : HTTP 500"},
      {"slow", {200, "application/json", good, 1500}, "error downloading manifest : "},
      {"cut", {200, "application/json", good, 0, 40}, "error downloading manifest : "},
      {"wrong type", {200, "text/html", good}, "unexpected content type"},
      {"over cap", {200, "application/json", huge}, "larger than"},
      {"invalid JSON", {200, "application/json", "{\"stamp\": [1, 2"}, "not valid JSON"},
      {"not an object", {200, "application/json", "[1, 2]"}, "not a JSON object"},
      {"absolute path", {200, "application/json", "{\"stamp\":\"/etc/passwd\"}"}, "not an http(s) address"},
      {"local file", {200, "application/json", "{\"stamp\":\"file:///etc/passwd\"}"}, "not an http(s) address"},
      {"very long name", {200, "application/json", longName}, "too long"},
      {"empty", {200, "application/json", ""}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the manifest's answer changes. The assets stay routed, so a panel that wrongly went on
    // to fetch them would show up in AssetRequests.
    Route("/manifest.json", c.answer);
    engine::LogCapture log;
    auto* panel = NewPanel();
    // A refused manifest counts like an offline run: the panel gets ready from the cached one.
    EXPECT_TRUE(RunRequest(panel));
    if (c.logPart) {
      EXPECT_TRUE(log.ContainsSubstring(c.logPart)) << testing::PrintToString(log.Messages());
    }
    EXPECT_TRUE(AssetRequests().empty());
    EXPECT_EQ(CacheFiles(), _goodCache);
    // Hash and files have to stay in step. A new hash beside the old files would make the next run
    // take them for current.
    EXPECT_EQ(engine::Preferences::GetString(AdsDownloader::PreferenceHash_Key), hash);
  }
}

TEST_F(AdsDownloaderTest, HostileNamesNeverLeaveTheCacheOrChangeWhatAFileIs) {
  FirstRun();
  // Addresses whose last parts try to pick folders, kinds and long names.
  RoutePrefix("/", {200, "image/png", Png(5)});
  // The longer prefix wins in the fixture's handler, so addresses under "/v/" get a video answer
  // and the others a picture.
  RoutePrefix("/v/", {200, "video/mp4", "v"});
  auto hostile = [&](const std::string& path, const char*) { return Url(path); };
  std::string manifest = "{\"stamp\":\"" + hostile("/a/..%2F..%2Fevil.png", "image/png") + "\",\"buttons\":[";
  const char* odd[] = {"/x/b0.exe", "/x/b1.png/..", "/x/b2.png?name=../../../b2.png", "/x/b3.PNG",
                       "/x/b4.sh", "/x/b5.png.bat", "/x/.png"};
  // Seven buttons are needed even here, since the panel does not get ready with fewer entries than
  // its app list. A comma goes before each entry but the first.
  for (int i = 0; i < 7; ++i) manifest += std::string(i ? "," : "") + "{\"image\":\"" + hostile(odd[i], "image/png") + "\"}";
  manifest += "],\"videos\":[\"" + hostile("/v/clip.mp4/../../v/x.sh", "video/mp4") + "\",\"" +
              hostile("/v/" + std::string(200, 'l') + ".webm", "video/mp4") + "\"]}";
  Route("/manifest.json", {200, "application/json", manifest});
  ASSERT_TRUE(RunRequest(NewPanel()));
  std::vector<std::string> names;
  for (auto& [name, hash] : DataFiles()) names.push_back(name);
  // Names come from the slot, not the address: "/x/b0.exe" becomes button_image_0.png. The list is
  // exact, so the first run's button_image_3.jpg, button_image_4.gif and video1.mp4 must be gone
  // too. Its order is that of the sorted map DataFiles returns.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "AdsContent/Buttons/button_image_0.png", "AdsContent/Buttons/button_image_1.png",
                       "AdsContent/Buttons/button_image_2.png", "AdsContent/Buttons/button_image_3.png",
                       "AdsContent/Buttons/button_image_4.png", "AdsContent/Buttons/button_image_5.png",
                       "AdsContent/Buttons/button_image_6.png", "AdsContent/Stamp/stamp.png",
                       "AdsContent/Videos/video0.mp4", "AdsContent/Videos/video1.webm", "AdsContent/manifest.json",
                       "preferences.json"}));
}

TEST_F(AdsDownloaderTest, FailedAssetsKeepThePanelUnreadyAndAreFetchedNextRun) {
  ServeManifest();
  Route("/img/v1/button1.png", {404, "text/plain", "gone"});
  // The body is a valid PNG, so the content type is the one thing wrong with this answer.
  Route("/img/v1/button2.png", {200, "text/html", Png(1)});
  Route("/vid/v1/promo1.mp4", {200, "video/mp4", std::string(5000, 'v'), 0, 100});
  engine::LogCapture log;
  auto* panel = NewPanel();
  EXPECT_FALSE(RunRequest(panel));
  // One failure each for the status, the content type and the cut body. The other seven assets
  // arrive and must not be counted.
  EXPECT_EQ(panel->problemWithAssetsCount(), 3);
  EXPECT_TRUE(log.Contains("Error: HTTP 404, " + Url("/img/v1/button1.png")));
  EXPECT_TRUE(log.ContainsSubstring("unexpected content type"));
  auto files = CacheFiles();
  EXPECT_FALSE(files.count("AdsContent/Buttons/button_image_1.png"));
  EXPECT_FALSE(files.count("AdsContent/Buttons/button_image_2.png"));
  EXPECT_FALSE(files.count("AdsContent/Videos/video1.mp4"));  // a cut body is never kept

  // Puts good answers back on the three failing paths. The seven assets stored by the failed run
  // are kept, so the next run asks for these three alone.
  ServeManifest();
  ASSERT_TRUE(RunRequest(NewPanel()));
  auto again = AssetRequests();
  // Sorted because the test does not care in which order the files are fetched.
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, (std::vector<std::string>{"/img/v1/button1.png", "/img/v1/button2.png", "/vid/v1/promo1.mp4"}));
}

TEST_F(AdsDownloaderTest, TooFewEntriesLeaveThePanelUnready) {
  Route("/img/s.png", {200, "image/png", Png(1)});
  // A well-formed manifest whose stamp can be fetched; what is lacking is entries, none against an
  // app list of seven.
  Route("/manifest.json", {200, "application/json", "{\"stamp\":\"" + Url("/img/s.png") + "\",\"buttons\":[],\"videos\":[]}"});
  engine::LogCapture log;
  EXPECT_FALSE(RunRequest(NewPanel()));
  EXPECT_TRUE(log.ContainsSubstring("fewer than the app list needs"));
}

TEST_F(AdsDownloaderTest, NoServerAddressMeansNoRequest) {
  ServeManifest();
  auto* panel = NewPanel();
  // NewPanel has already set the server's address, so it is emptied afterwards. The server keeps
  // running with its routes, which makes the empty request list below meaningful.
  panel->SetLink("");
  EXPECT_FALSE(RunRequest(panel));
  EXPECT_TRUE(server.RequestedPaths().empty());
  EXPECT_TRUE(DataFiles().empty());
}

}  // namespace
