/*
 * Shows a video player's texture on a raw image and lets one view silence the others. Prepare
 * leaves the view's own object active but transparent, WaitPrepared reveals the whole hierarchy
 * once the player is prepared, and Play starts or pauses the video. A Play that comes too early is
 * kept in a flag until then. Live views share the instances list, through which a starting view
 * hides the rest.
 */
#include "toolkit/houseads/video_view.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace vardeno::ads {

void PlayPauseButton::Awake() {
  if (!img) img = GetComponent<engine::Image>();
}

void PlayPauseButton::OnPause() {
  if (img) img->sprite = playButton;
}

void PlayPauseButton::OnPlay() {
  if (img) img->sprite = pauseButton;
}

void VideoPlayerToRawImage::Awake() {
  engine::Log::Info("Loaded with version 1");
  instances.push_back(this);
}

void VideoPlayerToRawImage::OnDestroy() {
  // The list holds raw pointers, so a destroyed view left in it would be reached by the next view
  // that plays.
  instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void VideoPlayerToRawImage::OnDisable() { Hide(); }

void VideoPlayerToRawImage::SetUp() {
  if (init) return;
  init = true;
  if (!ri) ri = GetComponent<engine::RawImage>();
  if (!vp) vp = GetComponentInChildren<engine::VideoPlayer>(true);
  if (ri) ri->raycastTarget = false;
  if (vp) {
    auto* source = vp->GetComponent<engine::AudioSource>();
    if (!source) {
      source = vp->gameObject().AddComponent<engine::AudioSource>();
      source->playOnAwake = false;
    }
    vp->targetAudioSource = source;
    vp->audioVolume = 0.5f;
  }
  items.clear();
  // Walks the hierarchy parent first, which is why SetItemsActive can go backwards to reach
  // children before parents. Objects added later are not in the list.
  std::vector<engine::Transform*> stack{&transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    items.emplace_back(&t->gameObject());
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
  }
  slider = GetComponentInChildren<engine::Slider>(true);
  if (slider) {
    slider->minValue = 0;
    slider->maxValue = 1;
  }
  button = GetComponentInChildren<PlayPauseButton>(true);
}

void VideoPlayerToRawImage::SetItemsActive(bool active) {
  // Children first on the way down, the view itself last, so its own disable comes once.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (engine::GameObject* g = it->Get()) g->SetActive(active);
}

void VideoPlayerToRawImage::Hide() {
  // Deactivating the view's own object below runs OnDisable, which calls Hide again; the flag ends
  // that inner call.
  if (_hiding) return;
  _hiding = true;
  SetUp();
  SetItemsActive(false);
  if (vp) vp->Stop();
  if (ri) ri->raycastTarget = false;
  ready = false;
  _hiding = false;
}

void VideoPlayerToRawImage::Prepare() {
  SetUp();
  _hiding = true;  // deactivating the items is not a hide request
  SetItemsActive(false);
  gameObject().SetActive(true);
  _hiding = false;
  if (ri) ri->color.a = 0;
  if (vp) vp->Prepare();
  ready = false;
  StartRoutine(WaitPrepared());
}

engine::Routine VideoPlayerToRawImage::WaitPrepared() {
  engine::VideoPlayer* player = vp.Get();
  if (!player) co_return;
  // An error ends the wait too; the view then stays transparent and not ready.
  co_await engine::WaitUntil{[player] { return player->isPrepared() || !player->error().empty(); }};
  if (!vp || !player->isPrepared()) co_return;
  SetItemsActive(true);
  if (ri) {
    ri->color.a = 1;
    ri->texture = vp->texture();
    ri->raycastTarget = true;
  }
  ready = true;
  if (play) Play();
}

// Acts as a toggle once ready: a call while the video plays pauses it.
void VideoPlayerToRawImage::Play() {
  if (!ready) {
    play = true;
    return;
  }
  play = false;
  if (!vp) return;
  if (vp->isPlaying()) {
    if (button) button->OnPause();
    vp->Pause();
    return;
  }
  if (button) button->OnPlay();
  if (shutOtherInstancesOnPlay) {
    // Loops over a copy, so views may join or leave the list while others hide.
    for (VideoPlayerToRawImage* other : std::vector<VideoPlayerToRawImage*>(instances))
      if (other != this) other->Hide();
  }
  vp->Play();
}

void VideoPlayerToRawImage::ShowAndPlay() {
  Prepare();
  Play();
}

void VideoPlayerToRawImage::Update() {
  // At 30 of 120 seconds the slider stands at 0.25. A length of zero is skipped to avoid the
  // division, and no change handlers hear of the move.
  if (slider && vp && vp->length() > 0) slider->SetValueWithoutNotify(static_cast<float>(vp->time() / vp->length()));
}

}  // namespace vardeno::ads
