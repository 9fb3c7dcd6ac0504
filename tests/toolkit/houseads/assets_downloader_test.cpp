// The content-package downloader against a real HTTP server on 127.0.0.1: versions decide
// what is fetched, unlisted packages leave the cache, and refused downloads change nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "engine/content/content_package.h"
#include "engine/core/log.h"
#include "tests/toolkit/houseads/ads_server_fixture.h"
#include "engine/ui/selectable.h"
#include "toolkit/houseads/ads_assets_loader.h"
#include "toolkit/houseads/ads_hooks.h"
#include "toolkit/houseads/ads_settings.h"
#include "toolkit/houseads/assets_downloader.h"
#include "toolkit/houseads/packaged_items.h"

namespace {

using vardeno::ads::AssetsDownloader;
using vardeno::ads::DownloadDatas;

// Serves versioned packages and runs the downloader on them. The version numbers in the manifests,
// not the contents, decide what is fetched, so each package carries a marker text that shows which
// version was opened.
class AssetsDownloaderTest : public testsupport::AdsServerTest {
 protected:
  // The list and the packages' own manifests share this form. A package's manifest is made with no
  // entries, so only its version line tells it apart from another.
  static std::string Manifest(int version, const std::vector<std::pair<std::string, int>>& packages) {
    std::string text = "ManifestFileVersion: " + std::to_string(version) + "\nCRC: 0\nHashes:\nAssets:\n";
    for (const auto& [name, value] : packages)
      text += "Bundle:\n  Name: " + name + "\n  Kind: item\n  Value: " + std::to_string(value) + "\n";
    return text;
  }
  std::string Package(const std::string& name, const std::string& marker) {
    auto file = engine::Storage::PersistentDataPath() / ("build-" + name);
    // The package writer needs a file to write to, and on a first run the data folder may not
    // exist yet.
    engine::Storage::CreateDirectory(engine::Storage::PersistentDataPath());
    std::string png = Png(90);
    EXPECT_TRUE(engine::ContentPackage::Write(
        file, {{name + ".prefab", {marker.begin(), marker.end()}}, {"picture.png", {png.begin(), png.end()}}}, nullptr));
    auto bytes = *engine::Storage::ReadFile(file);
    // The build file must not stay, as it lies in the same data folder that the tests examine.
    engine::Storage::DeleteFile(file);
    return std::string(bytes.begin(), bytes.end());
  }
  // The server's packages: main manifest version, and per package (manifest version, marker);
  // values give the packages' places (their order in the list when empty).
  void Serve(int version, const std::vector<std::tuple<std::string, int, std::string>>& packages,
             std::vector<int> values = {}) {
    std::vector<std::pair<std::string, int>> list;
    int value = 0;
    for (const auto& [name, packageVersion, marker] : packages) {
      // Here value is the package's position. With values {0, 0, 3, 1, 2} the third package, at
      // position 2, is listed with 3.
      list.emplace_back(name, values.empty() ? value : values[static_cast<size_t>(value)]);
      ++value;
      Route("/ANDROID/1/" + name + ".manifest", {200, "text/plain", Manifest(packageVersion, {})});
      Route("/ANDROID/1/" + name, {200, "application/octet-stream", Package(name, marker)});
    }
    // Routes of packages left out of a newer list are not removed. Such a package could still be
    // fetched, so its disappearance from the cache comes from the list alone.
    Route("/ANDROID/1/ANDROID.manifest", {200, "text/plain", Manifest(version, list)});
  }

  // One run: the main manifest, then every package it lists, as the ads loader does.
  struct Outcome {
    std::shared_ptr<DownloadDatas> datas;
    // Last parts of the addresses that were reported, such as "A.manifest".
    std::vector<std::string> completed, failed;
  };
  Outcome RunOnce() {
    engine::Engine::Instance().Reset();
    auto* downloader = engine::GameObject::Create("Downloader")->AddComponent<AssetsDownloader>();
    downloader->requestTimeoutMs = 600;
    downloader->SetDirectoryCache("1");
    Outcome out;
    const std::string main = Url("/ANDROID/1/ANDROID.manifest");
    // Counts reports still to come: 1 for the list, then one more for each package before its
    // request starts. With two packages it goes 1, 0, 2 inside the list's callback, so the loop
    // below cannot stop at that passing 0.
    int pending = 1;
    downloader->downloadPartCompleted.Add([&](const std::string& path, AssetsDownloader::Datas d) {
      out.completed.push_back(path.substr(path.find_last_of('/') + 1));
      out.datas = d;
      --pending;
      // Only the list's report starts package downloads; the packages report through this same
      // event and must not start them again.
      if (path == main)
        for (const auto& b : d->datas) {
          ++pending;
          downloader->DownloadBundleManifest(Url("/ANDROID/1/" + b.name + ".manifest"), d);
        }
    });
    downloader->downloadFailed.Add([&](const std::string& path, AssetsDownloader::Datas d) {
      out.failed.push_back(path.substr(path.find_last_of('/') + 1));
      out.datas = d;
      --pending;
    });
    server.ClearRequestedPaths();
    // Started after both handlers are in place, so no report is missed. The handlers hold
    // references to locals of RunOnce, which is why each report must have come in before it
    // returns.
    downloader->DownloadListManifest(main, nullptr);
    for (int i = 0; i < 3000 && pending > 0; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(pending, 0);
    // Packages may finish in any order, so the names are sorted before a test compares them.
    std::sort(out.completed.begin(), out.completed.end());
    return out;
  }
  static std::filesystem::path Cache(const std::string& file) {
    return engine::Storage::PersistentDataPath() / "Assets" / "1" / file;
  }
  std::vector<std::string> Fetched() const {
    std::vector<std::string> out;
    for (const auto& p : server.RequestedPaths()) out.push_back(p.substr(p.find_last_of('/') + 1));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(AssetsDownloaderTest, OldCachedFilesGoOnlyWhenTheConfiguredAdsServerAnswers) {
  struct Case {
    const char* what;
    bool serverSet;
    bool serverUp;
    bool cleaned;
  };
  // Cleaning needs both an address and an answer. Without them the old files may be the only ones
  // the app can get.
  const Case cases[] = {{"no ads server configured", false, true, false},
                        {"the server is down", true, false, false},
                        {"the server answers", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read while the server is up, so that the second case holds a real address at which nothing
    // answers any more.
    const std::string base = server.BaseUrl();
    if (!c.serverUp) server.Stop();
    engine::Engine::Instance().Reset();
    auto old = engine::Storage::PersistentDataPath() / "Assets" / "1" / "old.bundle";
    auto fresh = engine::Storage::PersistentDataPath() / "Assets" / "1" / "fresh.bundle";
    engine::Storage::CreateDirectory(old.parent_path());
    ASSERT_TRUE(engine::Storage::WriteTextAtomic(old, "old"));
    ASSERT_TRUE(engine::Storage::WriteTextAtomic(fresh, "fresh"));
    // Last read a month ago.
    timespec times[2] = {{::time(nullptr) - 30 * 24 * 3600, 0}, {0, UTIME_OMIT}};
    // Sets the access time only and leaves the time of writing at just now. If the old file goes,
    // it was judged by when it was last read.
    ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), times, 0), 0);
    // Set before the downloader is created, because the check starts without a further call from
    // the test.
    vardeno::ads::AdsSettings::SetServerOverride(c.serverSet ? base : "");
    uint64_t transfers = engine::WebRequest::TransfersStarted();
    auto* downloader = engine::GameObject::Create("Downloader")->AddComponent<AssetsDownloader>();
    for (int i = 0; i < 2000 && !downloader->onlineCheckDone(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(downloader->onlineCheckDone());
    EXPECT_EQ(engine::Storage::Exists(old), !c.cleaned);
    EXPECT_TRUE(engine::Storage::Exists(fresh)) << "a file read lately stays";
    // With an address set there is one transfer even when the server is down; without an address
    // none is started.
    EXPECT_EQ(engine::WebRequest::TransfersStarted() - transfers, c.serverSet ? 1u : 0u);
    EXPECT_TRUE(server.RequestedPaths().empty()) << "the check asks the server nothing";
    if (!c.serverUp) {
      // The next case reads BaseUrl again and expects an answer.
      ASSERT_TRUE(server.Start(0));
    }
  }
  // The override is static and would otherwise carry over into the tests that follow.
  vardeno::ads::AdsSettings::SetServerOverride("");
}

TEST_F(AssetsDownloaderTest, FirstRunFetchesAndOpensEveryPackage) {
  Serve(5, {{"mainframe", 1, "frame"}, {"timbre", 1, "stamp"}});
  auto out = RunOnce();
  // A package is reported under its manifest's name, once; the package file itself brings no
  // report of its own. Capitals sort before small letters, so ANDROID comes first.
  EXPECT_EQ(out.completed, (std::vector<std::string>{"ANDROID.manifest", "mainframe.manifest", "timbre.manifest"}));
  ASSERT_EQ(out.datas->datas.size(), 2u);
  const auto& frame = out.datas->datas[0];
  EXPECT_TRUE(frame.isDone);
  EXPECT_EQ(frame.version, 1);
  // An oldVersion of -1 means that no earlier version was in the cache.
  EXPECT_EQ(frame.oldVersion, -1);
  EXPECT_EQ(frame.mainAssetPrefab, "mainframe.prefab");
  EXPECT_EQ(frame.bundle->LoadText("mainframe.prefab"), "frame");
  for (const char* f : {"ANDROID.manifest", "mainframe", "mainframe.manifest", "timbre", "timbre.manifest"})
    EXPECT_TRUE(engine::Storage::Exists(Cache(f))) << f;
}

TEST_F(AssetsDownloaderTest, SameVersionOpensEveryPackageFromTheCache) {
  Serve(5, {{"mainframe", 1, "frame"}, {"timbre", 1, "stamp"}});
  RunOnce();
  auto out = RunOnce();
  // The list is asked for in every run. As its version is still 5, not even the packages'
  // manifests are fetched.
  EXPECT_EQ(Fetched(), (std::vector<std::string>{"ANDROID.manifest"}));
  // Packages opened from the cache are reported like downloaded ones, so a listener need not tell
  // the two apart.
  EXPECT_EQ(out.completed.size(), 3u);
  EXPECT_EQ(out.datas->datas[1].bundle->LoadText("timbre.prefab"), "stamp");
  EXPECT_EQ(out.datas->datas[1].oldVersion, out.datas->datas[1].version);
}

TEST_F(AssetsDownloaderTest, NewerListDropsUnlistedPackagesAndFetchesOnlyNewerOnes) {
  Serve(5, {{"A", 1, "a1"}, {"B", 1, "b1"}, {"C", 1, "c1"}});
  RunOnce();
  // The list goes from 5 to 6, A from 1 to 2, B stays at 1 and C is left out: one package for each
  // way a newer list can treat it.
  Serve(6, {{"A", 2, "a2"}, {"B", 1, "b1"}});
  auto out = RunOnce();
  EXPECT_FALSE(engine::Storage::Exists(Cache("C")));
  EXPECT_FALSE(engine::Storage::Exists(Cache("C.manifest")));
  // The newer list makes the downloader ask for both package manifests, but only A's version has
  // risen, so B itself is not fetched again.
  EXPECT_EQ(Fetched(), (std::vector<std::string>{"A", "A.manifest", "ANDROID.manifest", "B.manifest"}));
  EXPECT_EQ(out.datas->datas[0].bundle->LoadText("A.prefab"), "a2");
  EXPECT_EQ(out.datas->datas[0].oldVersion, 1);
  EXPECT_EQ(out.datas->datas[0].version, 2);
}

TEST_F(AssetsDownloaderTest, APackageWhoseVersionGoesDownKeepsTheCachedOne) {
  Serve(5, {{"A", 3, "a3"}});
  RunOnce();
  Serve(7, {{"A", 2, "a2"}});
  auto out = RunOnce();
  // The list rose from 5 to 7, so A's manifest is asked for. Its 2 is below the cached 3, and the
  // package is left alone.
  EXPECT_EQ(Fetched(), (std::vector<std::string>{"A.manifest", "ANDROID.manifest"}));
  EXPECT_EQ(out.datas->datas[0].version, 3);
  EXPECT_EQ(out.datas->datas[0].bundle->LoadText("A.prefab"), "a3");
  // A list whose version goes down is not written over the cached one either.
  Serve(4, {{"A", 9, "a9"}});
  RunOnce();
  // The cached list keeps version 7 although the server now offers 4.
  EXPECT_EQ(vardeno::ads::ReadManifestVersion(*engine::Storage::ReadText(Cache("ANDROID.manifest"))), 7);
}

TEST_F(AssetsDownloaderTest, RefusedDownloadsLeaveTheCacheAsItWas) {
  Serve(5, {{"A", 1, "a1"}});
  RunOnce();
  // Takes only what lies under Assets/, so that other files in the data folder do not count as a
  // change.
  auto assets = [] {
    std::map<std::string, std::string> out;
    for (auto& [k, v] : DataFiles())
      if (k.rfind("Assets/", 0) == 0) out[k] = v;
    return out;
  };
  const auto good = assets();
  // Each package case brings a newer list, so that the package is looked at again.
  int list = 10;
  // The list, the package A and A's manifest.
  ASSERT_EQ(good.size(), 3u);
  struct Case {
    const char* what;
    std::function<void()> serve;
    // A package that fails is reported under its manifest's name, so "A.manifest" stands here
    // although the manifest itself arrived well.
    std::vector<std::string> failed;
  } cases[] = {
      // The list's failures first: a good newer list is kept even when a package then fails.
      {"list 500", [&] { Route("/ANDROID/1/ANDROID.manifest", {500, "text/plain", "boom"}); }, {"ANDROID.manifest"}},
      {"list slow", [&] { Route("/ANDROID/1/ANDROID.manifest", {200, "text/plain", Manifest(9, {{"A", 0}}), 1500}); }, {"ANDROID.manifest"}},
      {"hostile name", [&] { Route("/ANDROID/1/ANDROID.manifest", {200, "text/plain", Manifest(9, {{"../../evil", 0}})}); }, {"ANDROID.manifest"}},
      {"list over cap", [&] { Route("/ANDROID/1/ANDROID.manifest", {200, "text/plain", Manifest(9, {}) + std::string(70000, 'x')}); }, {"ANDROID.manifest"}},
      {"not a package", [&] { Serve(++list, {{"A", 2, "a2"}}); Route("/ANDROID/1/A", {200, "application/octet-stream", "<html>"}); }, {"A.manifest"}},
      {"package 404", [&] { Serve(++list, {{"A", 2, "a2"}}); Unroute("/ANDROID/1/A"); }, {"A.manifest"}},
      {"package cut short", [&] { Serve(++list, {{"A", 2, "a2"}}); Route("/ANDROID/1/A", {200, "application/octet-stream", Package("A", "a2"), 0, 20}); }, {"A.manifest"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Package cases call Serve first and then replace or remove the route of A; the other way
    // round, Serve would put the good package back. Their lists count up through versions 11, 12
    // and 13.
    c.serve();
    engine::LogCapture log;
    auto out = RunOnce();
    EXPECT_EQ(out.failed, c.failed);
    EXPECT_FALSE(log.Messages(engine::ELogLevel::Error).empty());
    auto now = assets();
    if (c.failed[0] != "ANDROID.manifest") {
      // In a package case the newer list is rightly stored before the package fails. It is taken
      // out of both sides, so what remains shows that A and its manifest did not change.
      now.erase("Assets/1/ANDROID.manifest");
      auto packages = good;
      packages.erase("Assets/1/ANDROID.manifest");
      EXPECT_EQ(now, packages);
    } else {
      EXPECT_EQ(now, good);
    }
  }
}

// The package-built panel: frame, stamp and items from packages whose ".prefab" assets
// describe them.
class AdsAssetsLoaderTest : public AssetsDownloaderTest {
 protected:
  // Items are placed in the child with the VerticalList, and the Close button hides the frame
  // again.
  static constexpr const char* FRAME = R"({"name": "Frame", "rect": {"size": [800, 600]}, "children": [
      {"name": "List", "rect": {"size": [700, 500]}, "components": [{"type": "VerticalList"}]},
      {"name": "Close", "rect": {"size": [60, 60]}, "image": {}, "button": {}, "components": [{"type": "ReturnHome"}]}]})";
  // The sprite "picture.png" can be found because Package puts a picture of that name into every
  // package.
  static constexpr const char* STAMP =
      R"({"name": "Stamp", "rect": {"size": [128, 128]}, "image": {"sprite": "picture.png"}, "button": {},
          "components": [{"type": "StampAds"}]})";
  static std::string Item(const std::string& name) {
    return R"({"name": ")" + name + R"(", "rect": {"size": [600, 120]}, "components": [
        {"type": "AssetsResources", "files": [")" + name + R"(.txt"]}],
        "children": [{"name": "Get", "image": {}, "button": {},
                      "components": [{"type": "AdsLink", "urlGoogle": "https://store.example/)" + name + R"("}]}]})";
  }
  // Only the items take itemVersion; frame and stamp stay at version 1, so a test can renew the
  // items alone.
  void ServeAll(int version, int itemVersion) {
    // The items are listed as three, one, two with the values 3, 1, 2. List order and value order
    // differ, so a panel that ignored the values would come out wrong.
    Serve(version, {{"mainframe", 1, FRAME}, {"timbre", 1, STAMP}, {"three", itemVersion, Item("three")},
                    {"one", itemVersion, Item("one")}, {"two", itemVersion, Item("two")}},
          {0, 0, 3, 1, 2});
    for (const char* n : {"three", "one", "two"})
      Route(std::string("/ANDROID/1/") + n + ".txt", {200, "text/plain", std::string("file of ") + n});
  }
  vardeno::ads::AdsAssetsLoader* RunLoader() {
    engine::Engine::Instance().Reset();
    auto* place = engine::GameObject::Create("Stamp Place");
    auto* menu = engine::GameObject::Create("Menu");
    // Kept inactive while the loader's fields are filled in, so that it starts with its address
    // and its stamp place already set.
    menu->SetActive(false);
    auto* loader = menu->AddComponent<vardeno::ads::AdsAssetsLoader>();
    loader->link = server.BaseUrl();
    loader->timbrePlace = place;
    server.ClearRequestedPaths();
    menu->SetActive(true);
    // The panel can be ready before its items are there, so the three items are waited for as
    // well.
    for (int i = 0; i < 3000 && !(loader->IsReady() && loader->content.size() == 3); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return loader;
  }
  // Items fetch their files while the panel shows.
  void OpenAndLoad(vardeno::ads::AdsAssetsLoader* loader) {
    ASSERT_TRUE(loader->IsReady());
    // Passes the gate at once. The hook is static, so it is taken away after the press.
    vardeno::ads::AdsHooks::askParentalGate = [](vardeno::ads::AdsHooks::Answer a) { a(true); };
    loader->stamp->GetComponent<engine::Button>()->Press();
    vardeno::ads::AdsHooks::askParentalGate = nullptr;
    for (int i = 0; i < 3000 && !AllLoaded(loader); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(AllLoaded(loader));
  }
  static bool AllLoaded(vardeno::ads::AdsAssetsLoader* loader) {
    // An entry may still be empty, and the frame may be hidden, so the null check comes first and
    // the search includes inactive children.
    for (auto& item : loader->content)
      if (!item || !item->GetComponentInChildren<vardeno::ads::AssetsResources>(true)->loaded) return false;
    return true;
  }
};

TEST_F(AdsAssetsLoaderTest, AssemblesThePanelInValueOrderAndOpensItBehindTheGate) {
  ServeAll(5, 1);
  auto* loader = RunLoader();
  ASSERT_TRUE(loader->IsReady());
  ASSERT_EQ(loader->content.size(), 3u);
  engine::Transform& list = loader->comp->transform();
  ASSERT_EQ(list.childCount(), 3);
  // Items are named after their value: "1" belongs to the package "one", which stands fourth in
  // the served list.
  EXPECT_EQ(list.GetChild(0)->gameObject().name, "1");
  EXPECT_EQ(list.GetChild(1)->gameObject().name, "2");
  EXPECT_EQ(list.GetChild(2)->gameObject().name, "3");
  EXPECT_FALSE(loader->main->activeSelf());
  ASSERT_TRUE(loader->stamp);
  EXPECT_EQ(loader->stamp->mainFrame.Get(), loader->main.Get());
  EXPECT_EQ(&loader->stamp->transform().parent()->gameObject(), engine::GameObject::Find("Stamp Place"));

  // The stamp's tap asks the gate: refused, the frame stays hidden; passed, it shows.
  bool answer = false;
  int asked = 0;
  // The hook refers to locals of this test, so it must be cleared before the test ends.
  vardeno::ads::AdsHooks::askParentalGate = [&](vardeno::ads::AdsHooks::Answer a) {
    ++asked;
    a(answer);
  };
  auto* stampButton = loader->stamp->GetComponent<engine::Button>();
  stampButton->Press();
  EXPECT_FALSE(loader->main->activeSelf());
  answer = true;
  stampButton->Press();
  EXPECT_TRUE(loader->main->activeSelf());
  // The gate is asked at each tap; a refusal is not remembered and neither is a pass.
  EXPECT_EQ(asked, 2);
  for (int i = 0; i < 3000 && !AllLoaded(loader); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The item's own file is stored in the same versioned folder as the packages.
  EXPECT_EQ(engine::Storage::ReadText(Cache("one.txt")), "file of one");
  engine::LogCapture log;
  loader->content[0]->GetComponentInChildren<engine::Button>()->Press();
  EXPECT_TRUE(log.ContainsSubstring("Open link: https://store.example/"));
  // Closing hides the frame but does not destroy it, so main can still be read afterwards.
  engine::GameObject::Find("Close")->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(loader->main->activeSelf());
  vardeno::ads::AdsHooks::askParentalGate = nullptr;
}

TEST_F(AdsAssetsLoaderTest, OnlyItemsWhosePackageChangedFetchTheirFilesAgain) {
  ServeAll(5, 1);
  OpenAndLoad(RunLoader());
  ServeAll(5, 1);
  OpenAndLoad(RunLoader());
  // The list was last cleared in RunLoader, so it covers the loading of the panel and the opening
  // of it. The files of the first run are used again.
  for (const auto& p : server.RequestedPaths()) EXPECT_EQ(p.find(".txt"), std::string::npos) << p;
  // List and item versions must both rise: with an unchanged list the downloader would not look at
  // the items' manifests.
  ServeAll(6, 2);
  auto* loader = RunLoader();
  OpenAndLoad(loader);
  EXPECT_EQ(loader->content.size(), 3u);
  int files = 0;
  for (const auto& p : server.RequestedPaths()) files += p.find(".txt") != std::string::npos;
  // One request for each of the three items; a higher count would mean that a file was fetched
  // twice.
  EXPECT_EQ(files, 3);
}

TEST_F(AdsAssetsLoaderTest, NoServerAddressAsksNothing) {
  ServeAll(5, 1);
  engine::Engine::Instance().Reset();
  vardeno::ads::AdsSettings::SetServerOverride("");
  // The link is left unset and the override is empty, so the loader has no address from either
  // place. The packages are served all the same, so the empty request list is not due to a lack of
  // answers.
  auto* loader = engine::GameObject::Create("Menu")->AddComponent<vardeno::ads::AdsAssetsLoader>();
  Frames(5);
  EXPECT_FALSE(loader->IsReady());
  EXPECT_TRUE(server.RequestedPaths().empty());
}

}  // namespace
