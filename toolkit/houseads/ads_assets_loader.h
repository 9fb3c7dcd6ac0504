#pragma once
// The package-built ads panel on a menu: requests the main manifest, then every package it
// lists, and assembles the panel as the packages arrive: the frame ("mainframe"), the stamp
// ("timbre") under timbrePlace, and one list item per further package, ordered by value.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "toolkit/houseads/assets_downloader.h"
#include "toolkit/houseads/packaged_items.h"

namespace vardeno::ads {

class AdsAssetsLoader : public engine::Component {
  ENGINE_COMPONENT(AdsAssetsLoader)
 public:
  static constexpr const char* PLATFORM_NAME = "ANDROID";
  static constexpr int VERSION_PUB = 1;

  // The ads package server's base address; empty: the content's house-ads setting.
  std::string link;
  std::string mainBundleName = "mainframe";
  std::string timbreName = "timbre";
  engine::Ref<engine::GameObject> timbrePlace;
  engine::Ref<engine::GameObject> main;
  engine::Ref<AdsItemList> comp;
  std::vector<engine::Ref<engine::GameObject>> content;
  std::vector<std::string> queue;
  engine::Ref<StampAds> stamp;
  AssetsDownloader::Datas downDatas;
  std::string mainManifest;
  bool mainReady = false;
  bool stampReady = false;

  bool IsReady() const { return mainReady && stampReady; }

 protected:
  // Runs once when the loader wakes: subscribes to the downloader and requests the main manifest.
  void Awake() override;
  // Runs when the loader is disabled: its packages and their objects go, and it unsubscribes.
  void OnDisable() override;

 private:
  void CompletPart(const std::string& path, AssetsDownloader::Datas datas);
  void Failed(const std::string& path, AssetsDownloader::Datas datas);
  void StartPackages();
  void PlaceItem(BundleDatas& bundle);
  BundleDatas* Bundle(const std::string& name);
  engine::Routine QueueRoutine();
  engine::Routine RetryList();
  engine::Routine RetryBundle(std::string path);
  int _completedId = 0;
  int _failedId = 0;
};

}  // namespace vardeno::ads
