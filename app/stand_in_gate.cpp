/*
 * Puts a small sum on the screen and reports whether the right answer was picked. The installer
 * places AskSum in the ads hook if that is empty; whoever calls the hook hands over a callback,
 * which the three answer buttons share. The first press uses it up, closes the box and passes on
 * the result, so a wrong pick ends the check too.
 */
#include "app/stand_in_gate.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "app/demo/demo_art.h"
#include "app/ui_parts.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "toolkit/houseads/ads_downloader.h"
#include "toolkit/houseads/ads_hooks.h"

namespace brookmere::app {

using namespace engine;

namespace {

// Drawn above the ads panel and every pop-up, as the gate must be.
constexpr int GATE_SORTING_ORDER = vardeno::ads::AdsDownloader::POP_UP_CANVAS_BASE + 20;

void AskSum(vardeno::ads::AdsHooks::Answer answer) {
  int a = Random::Range(3, 10), b = Random::Range(3, 10);
  // The offsets start at 1, so the three answers always differ and one alone is right. For 4 + 7
  // they could be 11, 13 and 10; sorting gives 10, 11, 13, so the right one has no fixed place.
  std::array<int, 3> choices = {a + b, a + b + Random::Range(1, 4), a + b - Random::Range(1, 3)};
  std::sort(choices.begin(), choices.end());

  auto* root = GameObject::Create("Grown-up Check");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = GATE_SORTING_ORDER;
  root->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  auto* dim = GameObject::Create("Dim", &root->transform())->AddComponent<RectTransform>();
  dim->StretchToParent();
  dim->gameObject().AddComponent<Image>()->color = Color(0.1f, 0.12f, 0.2f, 0.7f);
  auto* box = GameObject::Create("Box", &root->transform())->AddComponent<RectTransform>();
  box->sizeDelta = {620, 360};
  auto* boxImage = box->gameObject().AddComponent<Image>();
  boxImage->sprite = Sprite::Create(MakeRoundedRectTexture(620, 360, 40));
  boxImage->color = Color(1.0f, 0.97f, 0.9f, 1.0f);
  auto* question = GameObject::Create("Question", &box->transform())->AddComponent<RectTransform>();
  question->SetAnchors({0.5f, 1}, {0.5f, 1});
  question->anchoredPosition = {0, -90};
  question->sizeDelta = {560, 120};
  MakeUiLabel(&question->transform(), "Grown-ups: " + std::to_string(a) + " + " + std::to_string(b) + " = ?", 44,
        Color(0.2f, 0.25f, 0.4f, 1));

  auto shared = std::make_shared<vardeno::ads::AdsHooks::Answer>(std::move(answer));
  auto pill = Sprite::Create(MakeRoundedRectTexture(150, 100, 40));
  for (int i = 0; i < 3; ++i) {
    auto* rt = GameObject::Create("Answer " + std::to_string(choices[i]), &box->transform())->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Centres at -180, 0 and 180 leave gaps of 30 between buttons 150 wide.
    rt->anchoredPosition = {(i - 1) * 180.0f, 100};
    rt->sizeDelta = {150, 100};
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = pill;
    image->color = Color(0.45f, 0.65f, 0.95f, 1);
    auto* button = rt->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    MakeUiLabel(&rt->transform(), std::to_string(choices[i]), 48, Color::White());
    bool right = choices[i] == a + b;
    Ref<GameObject> gate(root);
    button->onClick.Add([shared, right, gate] {
      // The callback is moved out and the shared copy emptied before anything else happens, so
      // another press finds nothing to call and the answer is given once.
      if (!*shared) return;
      auto callback = std::move(*shared);
      *shared = nullptr;
      if (GameObject* g = gate.Get()) Destroy(g);
      callback(right);
    });
  }
}

}  // namespace

void InstallStandInGateIfNone() {
  // A gate installed earlier is kept, and one assigned later simply takes the hook over.
  if (!vardeno::ads::AdsHooks::askParentalGate) vardeno::ads::AdsHooks::askParentalGate = AskSum;
}

}  // namespace brookmere::app
