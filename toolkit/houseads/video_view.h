#pragma once
// The video view of packaged ads items: a raw image showing a video player's texture, with a
// play/pause button and a progress slider in its hierarchy. Starting one view hides and stops
// every other live view.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/video/video_player.h"

namespace vardeno::ads {

class PlayPauseButton : public engine::Component {
  ENGINE_COMPONENT(PlayPauseButton)
 public:
  std::shared_ptr<engine::Sprite> playButton;
  std::shared_ptr<engine::Sprite> pauseButton;
  engine::Ref<engine::Image> img;
  // The image shows the play sprite (the video is paused).
  void OnPause();
  // The image shows the pause sprite (the video plays).
  void OnPlay();

 protected:
  // Runs once when the button wakes: takes the image on its object.
  void Awake() override;
};

class VideoPlayerToRawImage : public engine::Component {
  ENGINE_COMPONENT(VideoPlayerToRawImage)
 public:
  static inline std::vector<VideoPlayerToRawImage*> instances;
  bool shutOtherInstancesOnPlay = true;
  engine::Ref<engine::VideoPlayer> vp;
  engine::Ref<engine::RawImage> ri;
  engine::Ref<engine::Slider> slider;
  std::vector<engine::Ref<engine::GameObject>> items;
  engine::Ref<PlayPauseButton> button;
  bool init = false;
  bool ready = false;
  bool play = false;

  void ShowAndPlay();
  void Prepare();
  void Play();
  void Hide();

 protected:
  // Runs once when the view wakes: logs its version and joins the live views.
  void Awake() override;
  // Runs every frame while enabled: the slider follows the video's time.
  void Update() override;
  // Runs when the view is disabled or deactivated: it hides.
  void OnDisable() override;
  // Runs when the view is destroyed: it leaves the live views.
  void OnDestroy() override;

 private:
  void SetUp();
  engine::Routine WaitPrepared();
  void SetItemsActive(bool active);
  bool _hiding = false;
};

}  // namespace vardeno::ads
