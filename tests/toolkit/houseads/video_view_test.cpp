// Video views of packaged items on the project's sample clips.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "tests/support/engine_test.h"
#include "toolkit/houseads/video_view.h"

namespace {

using vardeno::ads::PlayPauseButton;
using vardeno::ads::VideoPlayerToRawImage;

class VideoViewTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _play = engine::Sprite::Create(std::make_shared<engine::Texture2D>(2, 2));
    _pause = engine::Sprite::Create(std::make_shared<engine::Texture2D>(2, 2));
  }
  // The view component goes on last. Nothing here hands it the image, player, button or slider,
  // yet the tests read them from its members, so they have to exist on the object or its children
  // first.
  VideoPlayerToRawImage* MakeView(const std::string& clip) {
    auto* root = engine::GameObject::Create("View " + clip);
    root->AddComponent<engine::RawImage>();
    root->AddComponent<engine::VideoPlayer>()->url = std::string(BM_ADS_SAMPLE_DIR) + "/videos/" + clip;
    auto* buttonObject = engine::GameObject::Create("Play", &root->transform());
    buttonObject->AddComponent<engine::Image>();
    auto* button = buttonObject->AddComponent<PlayPauseButton>();
    button->playButton = _play;
    button->pauseButton = _pause;
    engine::GameObject::Create("Progress", &root->transform())->AddComponent<engine::Slider>();
    return root->AddComponent<VideoPlayerToRawImage>();
  }
  template <class F>
  static bool RunUntil(F done) {
    // Gives up after 500 frames, which with the 2 ms sleeps is at least 1 s of real time for a
    // clip to get ready.
    for (int i = 0; i < 500 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asks again so that a condition met in the last frame counts; done can run again after
    // returning true, so it must not change anything.
    return done();
  }
  // The two textures look alike, so the tests tell the sprites apart by pointer.
  std::shared_ptr<engine::Sprite> _play, _pause;
};

TEST_F(VideoViewTest, ShowAndPlayStartsWhenPreparedAndAnotherViewStopsTheFirst) {
  engine::LogCapture log;
  auto* first = MakeView("promo0.mp4");
  auto* second = MakeView("promo1.mp4");
  EXPECT_EQ(log.Count("Loaded with version 1"), 2);
  first->ShowAndPlay();
  // Preparing: only the view itself is shown, transparent, until the first picture is ready.
  EXPECT_FALSE(first->ready);
  // The wish to play is already recorded while the clip is still preparing.
  EXPECT_TRUE(first->play);
  EXPECT_TRUE(first->gameObject().activeSelf());
  EXPECT_FALSE(first->button->gameObject().activeSelf());
  ASSERT_TRUE(RunUntil([&] { return first->vp->isPlaying(); }));
  EXPECT_EQ(first->ri->color.a, 1.0f);
  EXPECT_EQ(first->ri->texture, std::static_pointer_cast<engine::Texture>(first->vp->texture()));
  EXPECT_EQ(first->button->img->sprite, _pause);
  EXPECT_TRUE(first->ri->raycastTarget);

  second->ShowAndPlay();
  ASSERT_TRUE(RunUntil([&] { return second->vp->isPlaying(); }));
  // Nothing was called on the first view, so starting the second must have hidden and stopped it.
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_FALSE(first->vp->isPlaying());
  EXPECT_FALSE(first->ready);
}

TEST_F(VideoViewTest, PlayOnAPlayingViewPausesAndSwapsTheButton) {
  auto* view = MakeView("promo0.mp4");
  view->ShowAndPlay();
  ASSERT_TRUE(RunUntil([&] { return view->vp->isPlaying(); }));
  // Lets playback move off its start, as the slider would still read 0 there.
  Frames(10);
  EXPECT_GT(view->slider->value(), 0.0f);
  // Play works as a toggle: this call pauses, the next one resumes, and the button shows what a
  // press would do next.
  view->Play();
  EXPECT_FALSE(view->vp->isPlaying());
  EXPECT_TRUE(view->vp->isPaused());
  EXPECT_EQ(view->button->img->sprite, _play);
  view->Play();
  EXPECT_TRUE(view->vp->isPlaying());
  EXPECT_EQ(view->button->img->sprite, _pause);
  view->gameObject().SetActive(false);
  EXPECT_FALSE(view->vp->isPlaying());
}

}  // namespace
