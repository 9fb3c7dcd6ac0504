#pragma once
// The parts of the package-built ads panel: the stamp made from the stamp package, store links
// of items, items' extra files (a video) fetched into the package cache, the frame's item
// list and its close button.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/video/video_player.h"

namespace vardeno::ads {

// The stamp of the package-built panel: once the loader gives it the frame, a tap asks the
// parental gate and shows the frame.
class StampAds : public engine::Component {
  ENGINE_COMPONENT(StampAds)
 public:
  engine::Ref<engine::GameObject> mainFrame;
  bool parentalControl = true;
  void OnTap();

 protected:
  // Runs once when the stamp wakes: waits for the frame, then its button shows the frame.
  void Awake() override;

 private:
  engine::Routine WaitForFrame();
};

// A store link on a packaged item's button; a tap asks the gate and opens url on a pass.
class AdsLink : public engine::Component {
  ENGINE_COMPONENT(AdsLink)
 public:
  std::string urlGoogle, urlIOS, urlAmazon;
  std::string url;
  bool parentalControl = true;
  void OnTap();

 protected:
  // Runs once when the link wakes: url = urlGoogle; the button on its object taps it.
  void Awake() override;
};

// Hides the packaged panel's frame (the packaged frame's "return home" button).
class AdsFrameClose : public engine::Component {
  ENGINE_COMPONENT(AdsFrameClose)
 public:
  engine::Ref<engine::GameObject> root;

 protected:
  // Runs once when the button wakes: its click deactivates root.
  void Awake() override;
};

// The frame's vertical list: children stacked from the top in sibling order.
class AdsItemList : public engine::Component {
  ENGINE_COMPONENT(AdsItemList)
 public:
  float spacing = 16;
  // Orders the children by their names read as integers (the items' places).
  void SortByValue();

 protected:
  // Runs every frame after the updates: lays the children out.
  void LateUpdate() override;
};

// Files of an item fetched from link + file into the package cache.
class AssetsResources : public engine::Component {
  ENGINE_COMPONENT(AssetsResources)
 public:
  std::vector<std::string> files;
  std::string link;
  engine::Event<> onReload;
  engine::Event<> onLoad;
  bool loaded = false;
  bool mustRedownload = true;
  bool started = false;

  void SetVersionDifference(int difference);
  virtual void Redownload();
  virtual void Load();
  // Where a file of the list is kept; empty for a name that is not a plain file name.
  static std::filesystem::path CachedFile(const std::string& file);

 protected:
  // Runs when the item becomes enabled and active: fetches the files when they must be.
  void OnEnable() override;
  engine::Routine DownloadRoutine(float delaySeconds = 0);
};

class VideoPlayerResources : public AssetsResources {
  ENGINE_COMPONENT(VideoPlayerResources)
 public:
  engine::Ref<engine::VideoPlayer> vp;
  bool init = false;
  void Load() override;

 protected:
  // Runs once when the item wakes: takes the first video player of its hierarchy.
  void Awake() override;
};

// Lets packages name the parts above in their ".prefab" assets.
void RegisterPackagedAdsComponents();

}  // namespace vardeno::ads
