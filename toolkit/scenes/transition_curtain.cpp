#include "toolkit/scenes/transition_curtain.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/overlay.h"
#include "engine/render/screen.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::tools {
namespace {

constexpr float PI = 3.14159265f;
// Horizontal strips per curtain: the edge is a polyline through their corners.
constexpr int STRIPS = 32;

struct Palette {
  engine::Color left;
  engine::Color right;
};

// Soft, friendly colours: coral and apricot, sky and mint, lavender and lilac.
constexpr Palette PALETTES[TransitionCurtainView::STYLE_COUNT] = {
    {{1.00f, 0.58f, 0.55f}, {1.00f, 0.76f, 0.47f}},
    {{0.47f, 0.72f, 1.00f}, {0.50f, 0.90f, 0.75f}},
    {{0.72f, 0.62f, 1.00f}, {0.93f, 0.66f, 0.95f}},
};

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

std::shared_ptr<engine::Texture2D> MakeFabric() {
  // u across the curtain (0 outer side, 1 inner wavy edge), v from bottom to top.
  const int w = 256, h = 128;
  auto tex = std::make_shared<engine::Texture2D>(w, h);
  tex->name = "Curtain Fabric";
  std::vector<engine::Color32> pixels(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      // Soft vertical folds, a little deeper towards the outer side.
      float fold = 0.5f + 0.5f * std::cos(u * 2 * PI * 6.0f);
      float shade = 0.86f + 0.11f * fold - 0.04f * (1 - u);
      // A lighter trim with dots along the inner edge, after a thin darker seam. A texel is
      // about twice as tall on screen as it is wide: the dots are drawn squashed to look round.
      if (u > 0.86f) {
        shade = 1.0f;
        float dx = (u - 0.93f) * w, dy = 2.0f * (std::fmod(v * h, 16.0f) - 8.0f);
        if (dx * dx + dy * dy < 12.0f) shade = 0.86f;
      } else if (u > 0.84f) {
        shade = 0.72f;
      }
      // A little light from above.
      shade *= 0.94f + 0.06f * v;
      float alpha = 1.0f - Smooth(0.975f, 1.0f, u);
      auto c = static_cast<uint8_t>(std::clamp(shade, 0.0f, 1.0f) * 255.0f + 0.5f);
      pixels[static_cast<size_t>(y * w + x)] = {c, c, c, static_cast<uint8_t>(alpha * 255.0f + 0.5f)};
    }
  tex->SetPixels32(std::move(pixels));
  tex->Apply();
  return tex;
}

float ChildX(const engine::Component& c, const char* name) {
  engine::Transform* t = c.transform().Find(name);
  return t ? t->localPosition().x : 0.0f;
}

}  // namespace

const std::shared_ptr<engine::Texture2D>& CurtainFabric() {
  static std::shared_ptr<engine::Texture2D> fabric = MakeFabric();
  return fabric;
}

float TransitionCurtainView::leftClosed() const { return ChildX(*this, "Left"); }
float TransitionCurtainView::rightClosed() const { return ChildX(*this, "Right"); }

void TransitionCurtainView::OnEnable() {
  if (_drawer) return;
  engine::Ref<TransitionCurtainView> self(this);
  _drawer = engine::Overlay::AddDrawer([self] {
    if (const TransitionCurtainView* view = self.Get()) view->Draw();
  });
}

void TransitionCurtainView::OnDisable() {
  if (_drawer) engine::Overlay::RemoveDrawer(_drawer);
  _drawer = 0;
}

void TransitionCurtainView::Draw() const {
  float width = static_cast<float>(engine::Screen::width());
  float height = static_cast<float>(engine::Screen::height());
  if (width <= 0 || height <= 0) return;
  int style = 0;
  if (auto* animator = GetComponent<engine::Animator>())
    style = std::clamp(engine::RoundToInt(animator->GetFloat("Style")), 0, STYLE_COUNT - 1);
  double time = engine::Time::realtimeSinceStartup();
  // The right one first: the left curtain's edge lies over it where they meet.
  DrawPanel(rightClosed(), false, PALETTES[style].right, width, height, time + 1.3);
  DrawPanel(leftClosed(), true, PALETTES[style].left, width, height, time);
}

void TransitionCurtainView::DrawPanel(float closed, bool fromLeft, const engine::Color& color, float width,
                                      float height, double time) const {
  if (closed <= 0.0f) return;
  float amplitude = 0.035f * width;
  // The inner edge's mean distance from the curtain's own side: off screen when open, past
  // the middle (even in a wave's trough) when shut.
  float edge = -1.2f * amplitude + closed * (0.5f * width + 2.7f * amplitude);
  float outer = edge - (0.5f * width + 3.0f * amplitude);
  auto wave = [&](float y) {
    float s = y / height;
    return amplitude * (0.75f * std::sin(2 * PI * (1.6f * s) + static_cast<float>(time) * 1.7f) +
                        0.25f * std::sin(2 * PI * (3.7f * s) - static_cast<float>(time) * 2.3f));
  };
  auto place = [&](float x) { return fromLeft ? x : width - x; };
  const std::shared_ptr<engine::Texture2D>& fabric = CurtainFabric();
  for (int i = 0; i < STRIPS; ++i) {
    float y0 = height * i / STRIPS, y1 = height * (i + 1) / STRIPS;
    float v0 = static_cast<float>(i) / STRIPS, v1 = static_cast<float>(i + 1) / STRIPS;
    float e0 = edge + wave(y0), e1 = edge + wave(y1);
    // Corners: bottom-left, top-left, top-right, bottom-right (on screen).
    std::array<engine::Vector2, 4> corners;
    std::array<engine::Vector2, 4> uvs;
    if (fromLeft) {
      corners = {{{outer, y0}, {outer, y1}, {e1, y1}, {e0, y0}}};
      uvs = {{{0, v0}, {0, v1}, {1, v1}, {1, v0}}};
    } else {
      corners = {{{place(e0), y0}, {place(e1), y1}, {place(outer), y1}, {place(outer), y0}}};
      uvs = {{{1, v0}, {1, v1}, {0, v1}, {0, v0}}};
    }
    engine::Overlay::AddQuad(sortingOrder, corners, uvs, color, fabric.get());
  }
}

void RegisterTransitionCurtain() {
  engine::Resources::RegisterTemplate(TRANSITION_CURTAIN_TEMPLATE, [] {
    auto* root = engine::GameObject::Create("Transition Curtain");
    engine::GameObject::Create("Left", &root->transform());
    engine::GameObject::Create("Right", &root->transform());
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(engine::Resources::Load<engine::AnimatorController>("Animations/Transition/Curtain"));
    root->AddComponent<TransitionCurtainView>();
    auto* transition = root->AddComponent<Transition>();
    transition->inTrigger = DataEnum_Animation(root, "Close");
    transition->outTrigger = DataEnum_Animation(root, "Open");
    AnimationTrigger style(root, "Style", engine::EAnimatorControllerParameterType::Float);
    style.typeClass = AnimationTrigger::TypeTrigger::Delayed;  // its delay number is the value set
    transition->transitionSelect = style;
    return root;
  });
}

}  // namespace vardeno::tools
