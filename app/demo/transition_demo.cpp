/*
 * Two screens take turns, each loading the other through the transition curtain. A scene's builder
 * makes a camera and a TransitionDemoScreen, which draws itself through an overlay callback and
 * waits for a press or for its frame count to run out. It then picks the curtain style and starts
 * the load, passing a test that holds the curtain shut for a number of frames. A listener notes
 * the frame of closing in static storage, so that test does not depend on the screen being
 * replaced.
 */
#include "app/demo/transition_demo.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/overlay.h"
#include "engine/render/screen.h"
#include "toolkit/audio/global_sound_emmiter.h"
#include "toolkit/scenes/transition.h"
#include "toolkit/scenes/transition_curtain.h"

namespace brookmere::app {
namespace {

using namespace engine;
using vardeno::tools::Transition;
using vardeno::tools::TransitionEvent;
using vardeno::tools::TransitionState;

constexpr const char* SCENE_A = "Transition Demo A";
constexpr const char* SCENE_B = "Transition Demo B";
constexpr int OVERLAY_ORDER = 10;

struct Look {
  Color background;
  Color ink;
  Color dots[3];
  const char* letter;
  // Shown on the screen and also the scene's registered name; next must be the name of the other
  // scene, as it is what gets loaded.
  const char* title;
  const char* next;
  int style;  // the curtain style used to leave this screen
};

// Screens point at this object and Draw compares the address to choose its pattern, so a copy
// would be drawn as B.
const Look LOOK_A{{1.00f, 0.89f, 0.52f, 1}, {0.45f, 0.25f, 0.18f, 1},
                  {{0.98f, 0.56f, 0.52f, 1}, {1.0f, 0.70f, 0.35f, 1}, {0.98f, 0.62f, 0.78f, 1}},
                  "A", SCENE_A, SCENE_B, 1};
const Look LOOK_B{{0.55f, 0.82f, 0.90f, 1}, {0.12f, 0.27f, 0.42f, 1},
                  {{0.47f, 0.72f, 1.00f, 1}, {0.52f, 0.84f, 0.72f, 1}, {0.73f, 0.64f, 0.93f, 1}},
                  "B", SCENE_B, SCENE_A, 0};

// A soft white disc, tinted when drawn.
const std::shared_ptr<Texture2D>& Disc() {
  static std::shared_ptr<Texture2D> disc = [] {
    const int n = 64;
    auto t = std::make_shared<Texture2D>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Distance to the rim in pixels, limited to 1: half a pixel inside, d is 1 - 1/64 and
        // alpha 0.5.
        float a = std::clamp((1.0f - d) * n * 0.5f, 0.0f, 1.0f);
        t->SetPixel32(x, y, Color32(255, 255, 255, static_cast<uint8_t>(a * 255)));
      }
    t->Apply();
    return t;
  }();
  return disc;
}

// Logs every phase of the curtain, once per curtain, for as long as it lives.
void LogPhases(Transition* transition) {
  // Both screens call this from Awake on each visit. Without remembering the curtain, every switch
  // would add a listener and each phase would be logged several times; a new curtain differs from
  // the old and gets its own.
  static Ref<Transition> logged;
  if (!transition || logged.Get() == transition) return;
  logged = transition;
  transition->AddListener([](Transition*, const TransitionEvent& e) {
    Log::Info(std::string("Transition: ") + vardeno::tools::TransitionStateName(e.state));
    if (e.state == TransitionState::Closing) {
      // A little sound as the curtain starts to move.
      static vardeno::tools::DataEnum_ClipBank touch(
          Resources::Load<vardeno::tools::ClipBank>("Audio/Banks/Interface"), "touch");
      // Static like the clip above, because PlaySound is given their addresses and they must not
      // vanish when the listener returns.
      static vardeno::tools::DataEnum_SourceBank source;
      vardeno::tools::GlobalSoundEmmiter::PlaySound(&touch, &source, Vector3(0, 0, 0), 1, nullptr, false, nullptr,
                                                    nullptr);
    }
  });
}

}  // namespace

// The screen of one demo scene: draws it and asks for the other one.
class TransitionDemoScreen : public Component {
  ENGINE_COMPONENT(TransitionDemoScreen)
 public:
  // BuildScreen sets this after AddComponent, so Awake and OnEnable must not rely on it.
  const Look* look = &LOOK_A;

  // Runs once, when the screen's scene has loaded: makes the curtain and listens to it.
  void Awake() override { LogPhases(Transition::Instance()); }
  // Runs when enabled: starts drawing the screen.
  void OnEnable() override {
    // Captured in place of this, so a callback that outlives the screen finds null and draws
    // nothing.
    Ref<TransitionDemoScreen> self(this);
    _drawer = Overlay::AddDrawer([self] {
      if (const TransitionDemoScreen* s = self.Get()) s->Draw();
    });
  }
  // Runs when disabled or destroyed: stops drawing.
  void OnDisable() override {
    if (_drawer) Overlay::RemoveDrawer(_drawer);
    // Zero means no drawer, which keeps a second disable from removing it again.
    _drawer = 0;
  }
  // Runs every frame: switches on a press, or after a while.
  void Update() override {
    ++_frames;
    if (_requested) return;
    bool pressed = Input::anyKeyDown() || Input::GetMouseButtonDown(0) || Input::touchCount() > 0;
    if (!pressed && _frames < TRANSITION_DEMO_SWITCH_AFTER_FRAMES) return;
    Transition* transition = Transition::Instance();
    // Returns before _requested is set, so the next frame can try again once the curtain is free.
    if (!transition || transition->loading()) return;
    _requested = true;
    transition->SetTransition(look->style);
    // Reset before the listener is added: a frame left from the last switch would satisfy the hold
    // test at once.
    int64_t* closedAt = &ClosedFrame();
    *closedAt = -1;
    int id = transition->AddListener([closedAt](Transition*, const TransitionEvent& e) {
      if (e.state == TransitionState::Closed) *closedAt = Time::frameCount();
    });
    Ref<Transition> curtain(transition);
    transition->LoadSceneByName_Transition(
        look->next,
        [closedAt, curtain, id] {
          // Closed on frame 100, it is done from frame 260 on. The test for -1 matters, since
          // frame 200 minus -1 would already pass.
          bool done = *closedAt >= 0 && Time::frameCount() - *closedAt >= TRANSITION_DEMO_HOLD_FRAMES;
          // The listener served this switch only; left in place, one more would pile up with each
          // change of screen.
          if (done)
            if (Transition* t = curtain.Get()) t->RemoveListener(id);
          return done;
        },
        0, false);
  }

 private:
  static int64_t& ClosedFrame() {
    static int64_t frame = -1;
    return frame;
  }

  void Draw() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float t = static_cast<float>(Time::time());
    // A row (A) or a ring (B) of bobbing dots.
    for (int i = 0; i < 9; ++i) {
      // Three sizes in turn, 36, 46.8 and 57.6 pixels at a height of 720. Scaling by height alone
      // keeps the dots round.
      float r = h * (0.05f + 0.015f * (i % 3));
      float x, y;
      if (look == &LOOK_A) {
        x = w * (0.1f + 0.1f * i);
        y = h * 0.25f + std::sin(t * 2.0f + i) * h * 0.03f;
      } else {
        // Nine dots stand 40 degrees apart, and the ring turns once in about 16 seconds.
        float a = 6.2831853f * i / 9 + t * 0.4f;
        x = w * 0.5f + std::cos(a) * h * 0.36f;
        y = h * 0.5f + std::sin(a) * h * 0.36f;
      }
      Overlay::AddQuad(OVERLAY_ORDER, Rect(x - r, y - r, 2 * r, 2 * r), look->dots[i % 3], Disc().get());
    }
    std::shared_ptr<Font> font = Font::Default();
    // Without a font the dots still show and only the text is left out.
    if (!font) return;
    TextSettings big;
    big.fontSize = h * 0.42f;
    big.color = look->ink;
    big.box = Rect(0, h * 0.22f, w, h * 0.7f);
    big.anchor = TextSettings::EAnchor::MiddleCenter;
    Overlay::AddText(OVERLAY_ORDER + 1, *font, look->letter, big);
    TextSettings title = big;
    title.fontSize = h * 0.06f;
    title.box = Rect(0, h * 0.82f, w, h * 0.14f);
    Overlay::AddText(OVERLAY_ORDER + 1, *font, look->title, title);
    TextSettings hint = title;
    hint.fontSize = h * 0.04f;
    hint.box = Rect(0, h * 0.04f, w, h * 0.1f);
    Overlay::AddText(OVERLAY_ORDER + 1, *font, "Press a key", hint);
  }

  int _frames = 0;
  bool _requested = false;
  int _drawer = 0;
};

namespace {

// Only the address of the look is kept, so it must outlive the screen, as the two constants do.
void BuildScreen(const Look& look) {
  auto* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->backgroundColor = look.background;
  camera->clearFlags = ECameraClearFlags::SolidColor;
  auto* screen = GameObject::Create(std::string(look.title))->AddComponent<TransitionDemoScreen>();
  screen->look = &look;
}

}  // namespace

void RegisterTransitionDemoScenes() {
  // Comes before the scenes, since their screens ask for the curtain as soon as they wake.
  vardeno::tools::RegisterTransitionCurtain();
  if (!SceneManager::IsRegistered(SCENE_A)) SceneManager::Register(SCENE_A, [](Scene&) { BuildScreen(LOOK_A); });
  if (!SceneManager::IsRegistered(SCENE_B)) SceneManager::Register(SCENE_B, [](Scene&) { BuildScreen(LOOK_B); });
}

}  // namespace brookmere::app
