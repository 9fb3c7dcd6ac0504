/*
 * Plays the opening of a gift in two stages. Gift flies the island's object towards the camera,
 * hides it and waits on the overlay. Gift_UI then steps through its looks tap by tap, and the last
 * tap starts the routine that carries the piece to the inventory button. The tap count drives both
 * the looks and the idle shake, and showing the overlay again resets it. The routines span many
 * frames, so they look up the overlay and the item again after waiting.
 */
#include "game/tiles/gift.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/ui_link.h"
#include "game/tiles/inventory.h"
#include "toolkit/motion/tween.h"

namespace vardeno::brookmere {

using engine::Vector3;

namespace {

Vector3 Bezier(const Vector3& from, const Vector3& to, const Vector3& ctrl, float t) {
  using vardeno::tools::Tween;
  return {Tween::Bezier_Cubic(from.x, to.x, ctrl.x, t), Tween::Bezier_Cubic(from.y, to.y, ctrl.y, t),
          Tween::Bezier_Cubic(from.z, to.z, ctrl.z, t)};
}

// The count of a system's first burst at time 0, halves to even.
int FirstBurst(const engine::ParticleSystem* s) {
  // Zero for a missing system or one without bursts, so the matching Emit asks for no particles.
  if (!s || s->emission.burstCount() == 0) return 0;
  return static_cast<int>(std::nearbyint(s->emission.GetBurst(0).count.Evaluate(0)));
}

}  // namespace

engine::Routine Gift::WaitForGiftAnimation(Vector3 screenCenter, std::shared_ptr<engine::Sprite> item) {
  transform().SetParent(nullptr, true);
  engine::Camera* cam = engine::Camera::main();
  Vector3 origin = transform().position();
  Vector3 destination = origin;
  if (cam) {
    engine::Ray ray = cam->ScreenPointToRay(
        {static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f, 0});
    // Stops 10 units short of the height screenCenter.y, measured along the ray. With the ray
    // starting at y 10, direction.y -0.5 and screenCenter.y 0, k is -10 + 20 = 10, which gives a
    // point at y 5.
    float k = -10 - std::fabs(screenCenter.y - ray.origin.y) / ray.direction.y;
    destination = ray.origin + k * ray.direction;
    destination.z -= 0.1f;
  }
  // The midpoint raised by 9 bends the flight into an arc instead of a straight line.
  Vector3 control = (origin + destination) * 0.5f + Vector3(0, 9, 0);
  Vector3 scaleFrom = transform().localScale();
  Vector3 anglesFrom = transform().eulerAngles();
  // The integer range leaves out its upper end, so the gift makes one or two whole turns.
  Vector3 anglesTo(0, 0, 360.0f * static_cast<float>(engine::Random::Range(1, 3)));
  // At the default coefficient of 2, t gains 2 per second and the flight lasts about half a
  // second.
  for (float t = 0; t <= 1; t += engine::Time::deltaTime() * giftToUISpeedCoef) {
    float c = std::clamp(t, 0.0f, 1.0f);
    transform().SetPosition(Bezier(origin, destination, control, t));
    transform().SetLocalScale(scaleFrom + (Vector3(2, 2, 2) - scaleFrom) * c);
    transform().SetEulerAngles(anglesFrom + (anglesTo - anglesFrom) * c);
    co_await engine::WaitFrame{};
  }
  gameObject().SetActive(false);
  if (UILink* ui = UILink::instance) co_await ui->DisplayGiftUI(item);
}

// Uses the pose saved by Awake, so Awake must have run before the gift is first shown.
void Gift_UI::OnEnable() {
  _button = GetComponent<engine::Button>();
  _soundEmitter = GetComponent<vardeno::tools::SoundEmitter>();
  _interractions = 0;
  transform().SetLocalEulerAngles(_restAngles);
  transform().SetLocalScale(_restScale);
  for (size_t i = 0; i < States.size(); ++i)
    if (States[i]) States[i]->SetActive(i == 0);
  if (item) item->gameObject().SetActive(false);
  if (_button) _button->interactable = true;
  Sound("DisplayUI");
  // The number of particles comes from the touch system at the same index; a system without such a
  // partner emits nothing.
  for (size_t i = 0; i < particlesOnActivation.size(); ++i)
    if (particlesOnActivation[i] && i < particlesOnTouch.size())
      particlesOnActivation[i]->Emit(FirstBurst(particlesOnTouch[i].Get()));
}

void Gift_UI::Awake() {
  _restAngles = transform().localEulerAngles();
  _restScale = transform().localScale();
}

void Gift_UI::Update() {
  vardeno::tools::AnimationMinifiedController* w = wobble.Get();
  if (!w) return;
  const bool shaking = w->GetLifetime(WOBBLE_IDLE) != 0 || w->GetLifetime(WOBBLE_TOUCH) != 0;
  if (shaking) return;
  // With three looks the idle shake restarts while the count is 0, 1 or 2; at 3 the gift is open
  // and goes to rest once.
  if (_interractions < static_cast<int32_t>(States.size())) {
    w->Play(WOBBLE_IDLE);
    _atRest = false;
  } else if (!_atRest) {
    // A stopped shake leaves the gift where it was: put it back.
    transform().SetLocalEulerAngles(_restAngles);
    transform().SetLocalScale(_restScale);
    _atRest = true;
  }
}

void Gift_UI::OnDisable() {
  // Only the shake is stopped here; OnEnable restores the pose at the next showing.
  if (wobble) wobble->Abort();
}

void Gift_UI::SetItem(std::shared_ptr<engine::Sprite> sprite) {
  if (!item) return;
  item->sprite = sprite;
  // Takes the picture's own size so that it is not stretched; a null sprite leaves the former
  // size.
  if (sprite)
    if (auto* rt = item->rectTransform()) rt->sizeDelta = {sprite->rect().width, sprite->rect().height};
}

void Gift_UI::Burst(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
  for (size_t i = 0; i < systems.size(); ++i)
    if (systems[i] && i < particlesOnTouch.size()) systems[i]->Emit(FirstBurst(particlesOnTouch[i].Get()));
}

void Gift_UI::Sound(const char* name) {
  if (_soundEmitter) _soundEmitter->PlayAudioClip(name);
}

// With three looks, the first two taps show the second and third look. The third tap hides the
// last one and starts InventoryAnimation; later taps return at once because the count has reached
// 3.
void Gift_UI::TouchGift() {
  if (States.empty() || _interractions >= static_cast<int32_t>(States.size())) return;
  Burst(particlesOnTouch);
  Sound("Touch");
  if (wobble) {
    wobble->Play(WOBBLE_TOUCH);
    // Lets Update put the gift back in its rest pose after the last tap's shake.
    _atRest = false;
  }
  if (States[static_cast<size_t>(_interractions)]) States[static_cast<size_t>(_interractions)]->SetActive(false);
  if (_interractions + 1 == static_cast<int32_t>(States.size())) {
    ++_interractions;  // no further tap counts
    StartRoutine(InventoryAnimation());
  } else {
    ++_interractions;
    if (States[static_cast<size_t>(_interractions)]) States[static_cast<size_t>(_interractions)]->SetActive(true);
  }
}

engine::Routine Gift_UI::InventoryAnimation() {
  UILink* ui = UILink::instance;
  // The inventory button stays off until the piece has landed, so it cannot be pressed during the
  // flight.
  if (ui && ui->Bt_Inventory) ui->Bt_Inventory->interactable = false;
  if (ui) ui->ShowInventoryBt();
  if (_button) _button->interactable = false;
  // The piece flies out of the gift: the gift stands still.
  if (wobble) wobble->Abort();
  Burst(particlesOnEnd);
  Sound("DisplayCostume");
  if (item) item->gameObject().SetActive(true);
  co_await engine::WaitSeconds{2.0f};
  if (item) {
    engine::Transform& piece = item->transform();
    Vector3 origin = piece.position();
    Vector3 destination = Btn_inventory ? Btn_inventory->transform().position() : origin;
    // Lies straight above or below the button, at 1.25 times the starting height, so the piece
    // moves sideways before it closes in on the button.
    Vector3 control(destination.x, origin.y * 1.25f, origin.z);
    // The item is tested each frame because it can disappear while the routine waits.
    for (float t = 0; t <= 1 && item; t += engine::Time::deltaTime()) {
      // Shrinks the piece as it flies: 1.4 at the start, 0.85 halfway and 0.3 at the end.
      float s = std::clamp(1.4f - 1.1f * t, 0.3f, 1.4f);
      item->transform().SetLocalScale({s, s, 0});
      item->transform().SetPosition(Bezier(origin, destination, control, t));
      co_await engine::WaitFrame{};
    }
  }
  Sound("EnterInventory");
  ui = UILink::instance;
  if (ui && ui->Bt_Inventory) ui->Bt_Inventory->interactable = true;
  if (ui) ui->AddNotification();
  if (item) item->gameObject().SetActive(false);
  // Leaves time to open the inventory; a check made at once would find it closed and end the wait.
  co_await engine::WaitSeconds{3.0f};
  co_await engine::WaitUntil{[] {
    UILink* link = UILink::instance;
    // A missing overlay or inventory counts as closed, so the wait cannot hang on it.
    return !link || !link->inventory || !link->inventory->isShown();
  }};
  ui = UILink::instance;
  if (ui && ui->backGroundToBlend) ui->backGroundToBlend->gameObject().SetActive(false);
}

}  // namespace vardeno::brookmere
