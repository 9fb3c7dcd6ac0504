/*
 * Builds the house ads' interface in code and registers it in two parts: a template for the pop-up
 * panel and a demo menu that shows the ways in. The panel is put together from the outside in, and
 * its parts are then handed to the AdsDownloader on its root, which works on them from there. The
 * menu adds a stamp and the packaged ads to its own canvas, and installs the gate last.
 */
#include "app/house_ads.h"

#include <string>

#include "app/demo/demo_art.h"
#include "app/house_ads_gate.h"
#include "app/ui_parts.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/video/video_player.h"
#include "toolkit/houseads/ads_assets_loader.h"
#include "toolkit/houseads/ads_downloader.h"
#include "toolkit/houseads/ads_stamp.h"
#include "toolkit/houseads/ads_store_link.h"

namespace brookmere::app {

using namespace engine;

namespace {

// Also used to centre the row, so a change here keeps the icons in the middle, though more than
// six would need a wider frame.
constexpr int ICON_COUNT = 6;
const Color CREAM{1.0f, 0.97f, 0.9f, 1.0f};
const Color INK{0.2f, 0.25f, 0.4f, 1.0f};

// The panel: a frame over a dimmed screen with the video, its store link, the other apps'
// icons and a close button. The downloader fills the pictures and links when it is ready.
GameObject* BuildAdsPanel() {
  auto* root = GameObject::Create("AdsPanel");
  auto* panel = root->AddComponent<vardeno::ads::AdsDownloader>();
  // The pop-up orders the canvas above the scenes' own when the panel of a run is made.
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};

  // What is seen hangs under this child and not on the root, so switching it off leaves the object
  // with the downloader active.
  auto* content = GameObject::Create("Panel", &root->transform());
  content->AddComponent<RectTransform>()->StretchToParent();
  Transform* top = &content->transform();

  auto* dim = GameObject::Create("Dim", top)->AddComponent<RectTransform>();
  dim->StretchToParent();
  MakeUiImage(dim, nullptr, Color(0.1f, 0.12f, 0.2f, 0.55f));

  auto frameSprite = Sprite::Create(MakeRoundedRectTexture(720, 600, 48));
  RectTransform* frame = MakeUiRect("Frame", top, {0.5f, 0.5f}, {0, 0}, {860, 640});
  MakeUiImage(frame, frameSprite, CREAM);
  Transform* inside = &frame->transform();

  // 608 x 342 is 16:9, so a video of that shape fills it without distortion.
  RectTransform* screen = MakeUiRect("Video Screen", inside, {0.5f, 1}, {0, -200}, {608, 342});
  auto* videoScreen = screen->gameObject().AddComponent<RawImage>();
  videoScreen->color = Color::White();
  videoScreen->raycastTarget = false;
  auto* player = screen->gameObject().AddComponent<VideoPlayer>();
  auto* sound = screen->gameObject().AddComponent<AudioSource>();
  // The source only carries the video's sound, so it must not start by itself.
  sound->playOnAwake = false;
  player->targetAudioSource = sound;
  player->audioVolume = 0.5f;

  auto pill = Sprite::Create(MakeRoundedRectTexture(300, 80, 40));
  RectTransform* get = MakeUiRect("Video Link", inside, {0.5f, 1}, {0, -420}, {280, 70});
  auto* getImage = MakeUiImage(get, pill, Color(1.0f, 0.72f, 0.36f));
  auto* getButton = get->gameObject().AddComponent<Button>();
  getButton->targetGraphic = getImage;
  auto* videoLink = get->gameObject().AddComponent<vardeno::ads::AdsStoreLink>();
  MakeUiLabel(&get->transform(), "Store", 36, Color::White());

  for (int k = 0; k < ICON_COUNT; ++k) {
    // The row is centred on 0: k = 0 gives -2.5 * 124 = -310 and k = 5 gives 310. Icons 110 wide
    // leave gaps of 14.
    float x = (static_cast<float>(k) - (ICON_COUNT - 1) / 2.0f) * 124.0f;
    RectTransform* icon = MakeUiRect("App Icon " + std::to_string(k), inside, {0.5f, 0}, {x, 90}, {110, 110});
    // Fully transparent, but it gives the button its press area. The picture is a separate child,
    // so it can change without affecting where a press counts.
    auto* hit = MakeUiImage(icon, nullptr, Color(1, 1, 1, 0));
    icon->gameObject().AddComponent<Button>()->targetGraphic = hit;
    icon->gameObject().AddComponent<vardeno::ads::AdsStoreLink>();
    auto* picture = MakeUiRect("Picture", &icon->transform(), {0.5f, 0.5f}, {0, 0}, {110, 110});
    MakeUiImage(picture, nullptr, Color::White(), false);
    panel->app_Icons.emplace_back(&icon->gameObject());
  }

  RectTransform* close = MakeUiRect("Close", inside, {1, 1}, {-10, -10}, {72, 72});
  // A radius of half the side makes the button a circle.
  auto* closeImage = MakeUiImage(close, Sprite::Create(MakeRoundedRectTexture(72, 72, 36)), INK);
  auto* closeButton = close->gameObject().AddComponent<Button>();
  closeButton->targetGraphic = closeImage;
  MakeUiLabel(&close->transform(), "X", 40, Color::White());

  // The hand-over comes last, when all the parts exist. The downloader gets the content object
  // here, not the root, and the icons were added above in order from left to right.
  panel->panel = content;
  panel->buttonsQuit.emplace_back(closeButton);
  panel->videoScreen = videoScreen;
  panel->adsVideoPlayer = player;
  panel->videoAdLink = videoLink;
  return root;
}

// The title and island are plain rounded rectangles in different colours. The canvas uses the same
// reference size as the panel, so sizes mean the same in both.
void BuildDemoMenu(Scene&) {
  auto* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->AddComponent<Camera>()->backgroundColor = Color(0.62f, 0.82f, 0.95f, 1.0f);

  auto* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  canvasObject->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  Transform* root = &canvasObject->transform();
  RectTransform* title = MakeUiRect("Title", root, {0.5f, 1}, {0, -90}, {760, 110});
  MakeUiImage(title, Sprite::Create(MakeRoundedRectTexture(760, 110, 48)), CREAM, false);
  MakeUiLabel(&title->transform(), "Brookmere", 64, INK);
  RectTransform* island = MakeUiRect("Island", root, {0.5f, 0.5f}, {0, -60}, {420, 240});
  MakeUiImage(island, Sprite::Create(MakeRoundedRectTexture(420, 240, 110)), Color(0.55f, 0.8f, 0.45f, 1), false);
  AddAdsStamp(root);
  AddPackageAds(root);
  InstallHouseAdsGate();
}

}  // namespace

void AddAdsStamp(Transform* canvasRoot, Vector2 anchor, Vector2 position) {
  RectTransform* rt = MakeUiRect("Ads Stamp", canvasRoot, anchor, position, {128, 128});
  auto* image = MakeUiImage(rt, nullptr, Color::White());
  // The image starts without a sprite; whatever shape it is given later keeps its proportions
  // inside the 128 x 128 square.
  image->preserveAspect = true;
  rt->gameObject().AddComponent<Button>()->targetGraphic = image;
  rt->gameObject().AddComponent<vardeno::ads::AdsStamp>();
}

void AddPackageAds(Transform* canvasRoot) {
  // An empty rectangle that only marks a spot near the top left corner; the loader is told of it
  // through timbrePlace.
  RectTransform* place = MakeUiRect("Package Stamp Place", canvasRoot, {0, 1}, {90, -90}, {128, 128});
  auto* area = GameObject::Create("Package Ads", canvasRoot)->AddComponent<RectTransform>();
  area->StretchToParent();
  // Switched off while the loader is added, so that its start-up methods wait until timbrePlace is
  // set. Added to an active object, it could wake with the field still empty.
  area->gameObject().SetActive(false);
  area->gameObject().AddComponent<vardeno::ads::AdsAssetsLoader>()->timbrePlace = &place->gameObject();
  area->gameObject().SetActive(true);
}

void RegisterHouseAds() {
  // The function is only stored here; a panel is built when the template is asked for. The scene
  // below is checked first, so a repeated call does not register it twice.
  Resources::RegisterTemplate(vardeno::ads::AdsDownloader::TEMPLATE_PATH, [] { return BuildAdsPanel(); });
  if (!SceneManager::IsRegistered("House Ads Demo")) SceneManager::Register("House Ads Demo", BuildDemoMenu);
}

}  // namespace brookmere::app
