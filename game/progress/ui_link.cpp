/*
 * Builds the puzzle's on-screen controls in code and drives them during play. BuildUILink creates
 * the canvas, buttons, hints, gift panel and costume screen, and hands their references to UILink
 * and the puzzle; UILink::Start then attaches the handlers, so the buttons must be in place by
 * then. Play, reset and stop reach the puzzle as key presses, and its state changes come back
 * through SwitchGameState, which swaps the visible controls. The speed and the gift notification
 * are kept outside UILink and are read again at Start.
 */
#include "game/progress/ui_link.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/tiles/gift.h"
#include "game/tiles/inventory.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/progress/menu_buttons.h"
#include "game/progress/puzzle_settings.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/puzzle/puzzle_scene.h"
#include "game/tiles/costume_settings.h"
#include "game/tiles/templates/art_sprites.h"

namespace vardeno::brookmere {

using engine::GameObject;
using engine::Vector2;

namespace {

// The frame in which the running puzzle last changed its state (see the home button).
int64_t stateChangedFrame = -1;

// Takes null and does nothing when the object's own flag already matches, so callers can repeat a
// state freely.
void Show(engine::GameObject* g, bool shown) {
  if (g && g->activeSelf() != shown) g->SetActive(shown);
}
// For references to components, which are tested before their game object is reached. References
// to game objects go through Get() to the overload above.
template <class T>
void Show(const engine::Ref<T>& c, bool shown) {
  if (c) Show(&c->gameObject(), shown);
}

}  // namespace

void UILink::Start() {
  // A puzzle given by the builder wins; otherwise the running one is taken.
  if (!puzzle) puzzle = PuzzleManager::instance;
  if (puzzle) _listener = puzzle->switchGameState.Add([this](EGameState s) { SwitchGameState(s); });
  auto key = [this](engine::EKeyCode k) {
    // The handler copies both the key and this, because the maker around it ends with Start. Each
    // press checks again that the puzzle is still the running one.
    return [this, k] {
      if (puzzle && puzzle == PuzzleManager::instance) puzzle->SetKey(k);
    };
  };
  if (Bt_Play) Bt_Play->onPointerDown.Add(key(engine::EKeyCode::Space));
  if (Bt_ResetLevel) Bt_ResetLevel->onPointerDown.Add(key(engine::EKeyCode::Backspace));
  if (Bt_StopLevel) Bt_StopLevel->onPointerDown.Add(key(engine::EKeyCode::Backspace));
  if (Bt_Speed) Bt_Speed->onPointerDown.Add([this] { SwapSpeed(); });
  if (Bt_Inventory) Bt_Inventory->onPointerDown.Add([this] { OpenInventory(); });
  Show(logoSpeedFast.Get(), false);
  Show(Bt_Speed, false);
  Show(Bt_StopLevel, false);
  // DisplayGiftUI finds the interface through this pointer while it waits.
  instance = this;
  if (data::CostumeSettings::PlayerSettings::isInventoryNotication) DisplayInventoryNotification();
  // Has the last word on the two logos, since the fast speed may have been kept from an earlier
  // level.
  UpdateUISpeed();
}

void UILink::OnDestroy() {
  // The puzzle may have gone first with the scene.
  if (puzzle && puzzle == PuzzleManager::instance && _listener) puzzle->switchGameState.Remove(_listener);
  // Another UILink may already have taken the place in its own Start; it must not be cleared then.
  if (instance == this) instance = nullptr;
}

void UILink::SwitchGameState(EGameState state) {
  // Every state other than Play counts as not walking. Play and stop sit on the same spot, so
  // exactly one of them may show. A state change also brings back what HideControls hid.
  bool walking = state == EGameState::Play;
  Show(Bt_StopLevel, walking);
  Show(Bt_Speed, walking);
  Show(Bt_Play, !walking);
  Show(Bt_ResetLevel, !walking);
  Show(Bt_Inventory, !walking);
}

void UILink::UpdateUISpeed() {
  // The logos are worked out from the stored speed, not toggled, so they cannot drift away from
  // it.
  bool normal = data::PuzzleSettings::IsNormalGameSpeed();
  Show(logoSpeedNormal.Get(), normal);
  Show(logoSpeedFast.Get(), !normal);
}

void UILink::SwapSpeed() {
  if (data::PuzzleSettings::IsNormalGameSpeed())
    data::PuzzleSettings::SetSpeedUp();
  else
    data::PuzzleSettings::SetSpeedNormal();
  UpdateUISpeed();
}

// Leaves the inventory button alone; it has its own pair of calls, so it can stay while the others
// go.
void UILink::HideControls() {
  Show(Bt_Play, false);
  Show(Bt_StopLevel, false);
  Show(Bt_ResetLevel, false);
  Show(Bt_Speed, false);
}

void UILink::ShowInventoryBt() { Show(Bt_Inventory, true); }
void UILink::HideInventoryBt() { Show(Bt_Inventory, false); }

void UILink::DisplayInventoryNotification() { Show(inventory_notfication.Get(), true); }
void UILink::HideInventoryNotification() { Show(inventory_notfication.Get(), false); }

void UILink::AddNotification() {
  Show(inventory_fx.Get(), true);
  DisplayInventoryNotification();
  if (Bt_Inventory)
    if (auto* animator = Bt_Inventory->GetComponent<engine::Animator>()) animator->SetTrigger(inventoryNotificationTrigger);
  // Remembered beyond this object, so that the next UILink shows the badge again in its Start.
  data::CostumeSettings::PlayerSettings::isInventoryNotication = true;
}

void UILink::OpenInventory() {
  if (!puzzle || puzzle != PuzzleManager::instance || !inventory) return;
  // The puzzle changes mode before the costume screen appears over it.
  puzzle->SetInventoryMode();
  inventory->Show();
}

engine::Routine UILink::DisplayGiftUI(std::shared_ptr<engine::Sprite> picture) {
  // Without a gift panel the routine ends at once, so a caller waiting on it simply goes on.
  if (!gift || !backGroundToBlend) co_return;
  // The gift is a child of the backdrop, so both have to be switched on before it can be seen.
  backGroundToBlend->gameObject().SetActive(true);
  gift->gameObject().SetActive(true);
  gift->SetItem(std::move(picture));
  // The wait lasts until the backdrop is hidden. It looks the interface up anew each time and
  // captures nothing, so if the scene goes while the gift is open, the wait ends instead of
  // touching a destroyed object.
  co_await engine::WaitUntil{[] {
    UILink* ui = UILink::instance;
    return !ui || !ui->backGroundToBlend || !ui->backGroundToBlend->gameObject().activeInHierarchy();
  }};
}

namespace controls {

engine::RectTransform* Rect(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                            Vector2 size) {
  GameObject* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  // One point serves as both anchors and as the pivot, so the position is the gap between the same
  // point of parent and child. With anchor {1, 0} and position {-MARGIN, MARGIN}, the bottom right
  // corner sits MARGIN in from both edges.
  rt->SetAnchors(anchor, anchor);
  rt->pivot = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

engine::Image* Picture(engine::RectTransform* rt, const char* art, bool catchesPointers) {
  auto* image = rt->gameObject().AddComponent<engine::Image>();
  image->sprite = art::GetSprite(art);
  image->preserveAspect = true;
  // Off for pictures that lie on a button or only decorate, so that presses reach what is beneath
  // them.
  image->raycastTarget = catchesPointers;
  return image;
}

engine::Button* MakeButton(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                           const char* art) {
  engine::RectTransform* rt = Rect(name, parent, anchor, position, {BUTTON, BUTTON});
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  button->targetGraphic = Picture(rt, art, true);
  return button;
}

}  // namespace controls

using namespace controls;

namespace {

engine::RectTransform* Backdrop(const char* name, engine::Transform* parent, const engine::Color& colour) {
  GameObject* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->StretchToParent();
  auto* image = g->AddComponent<engine::Image>();
  image->color = colour;
  image->raycastTarget = true;  // nothing under it takes presses
  return rt;
}

// The gift's shakes, played on the gift itself: gently over and over, hard on a tap.
vardeno::tools::AnimationMinifiedController* GiftWobble(GameObject* gift) {
  auto* wobble = gift->AddComponent<vardeno::tools::AnimationMinifiedController>();
  wobble->onlyLastOneInstance = true;
  for (const auto& [id, clip] : {std::pair{Gift_UI::WOBBLE_IDLE, "Animations/Gift/GiftIdle"},
                                 std::pair{Gift_UI::WOBBLE_TOUCH, "Animations/Gift/GiftTouch"}}) {
    vardeno::tools::AnimationMinifiedContainer c;
    c.name.value = id;
    c.clip = engine::Resources::Load<vardeno::tools::AnimationClipMinified>(clip);
    c.target = &gift->transform();
    // A clip that does not load is left out, and the gift works without that shake.
    if (c.clip) wobble->resources.push_back(std::move(c));
  }
  return wobble;
}

// The gift panel: a backdrop, the big gift (one look per tap) and the piece inside.
void BuildGiftPanel(UILink* ui, engine::Transform* root) {
  // Needs ui->Bt_Inventory to exist already, as it is dereferenced below.
  const Vector2 centre{0.5f, 0.5f};
  engine::RectTransform* backdrop = Backdrop("GiftBackdrop", root, engine::Color(0.16f, 0.1f, 0.3f, 0.55f));
  ui->backGroundToBlend = backdrop->GetComponent<engine::Image>();
  // Under the controls: the inventory button stays pressable while the gift is open.
  backdrop->transform().SetAsFirstSibling();
  engine::RectTransform* giftRect = Rect("Gift_UI", &backdrop->transform(), centre, {0, 0}, {420, 420});
  GameObject* giftObject = &giftRect->gameObject();
  // Hidden on its own as well as through the backdrop, so opening the panel takes both switches in
  // DisplayGiftUI.
  giftObject->SetActive(false);
  auto* button = giftObject->AddComponent<engine::Button>();
  AddSounds(giftObject, {{"DisplayUI", "Audio/Banks/Gifts", "gift_shake"},
                         {"Touch", "Audio/Banks/Gifts", "touch"},
                         {"DisplayCostume", "Audio/Banks/Gifts", "gift_open"},
                         {"EnterInventory", "Audio/Banks/Gifts", "item_fly"}});
  auto* gift = giftObject->AddComponent<Gift_UI>();
  // The gift grows a little with every tap, then opens.
  const float sizes[] = {300, 340, 380};
  // The button's own surface takes the taps; the looks only draw.
  auto* surface = giftObject->AddComponent<engine::Image>();
  surface->color = engine::Color(1, 1, 1, 0);
  button->targetGraphic = surface;
  // All looks share one picture and differ only in size. They are added smallest first, and that
  // order is the order of growth.
  for (float size : sizes) {
    engine::RectTransform* look = Rect("State", &giftRect->transform(), centre, {0, 0}, {size, size});
    Picture(look, "Art/World_01/Gift/Gift", false);
    gift->States.emplace_back(&look->gameObject());
  }
  engine::RectTransform* piece = Rect("Item", &giftRect->transform(), centre, {0, 0}, {256, 256});
  gift->item = Picture(piece, "Art/World_01/Gift/GiftOpen", false);
  piece->gameObject().SetActive(false);
  gift->Btn_inventory = &ui->Bt_Inventory->gameObject();
  gift->wobble = GiftWobble(giftObject);
  ui->gift = gift;
  // The plain pointer is enough: button and gift sit on the same object and go together.
  button->onPointerDown.Add([gift] { gift->TouchGift(); });
  backdrop->gameObject().SetActive(false);
}

// The costume screen: a carousel per part between its two arrows, and the close button.
void BuildInventoryScreen(UILink* ui, engine::Transform* root) {
  const Vector2 centre{0.5f, 0.5f};
  engine::RectTransform* screen = Backdrop("InventoryScreen", root, engine::Color(0.16f, 0.1f, 0.3f, 0.6f));
  engine::RectTransform* panel = Rect("Panel", &screen->transform(), centre, {0, 0}, {1040, 660});
  panel->gameObject().AddComponent<engine::Image>()->color = engine::Color(1, 0.97f, 0.88f, 1);
  // Placed on the root and not on the screen it opens, so it stays active while that screen is
  // hidden.
  auto* inventory = root->gameObject().AddComponent<Inventory>();
  inventory->canvas = &screen->gameObject();
  // Row centres from the top down. Bands 190 high at steps of 210 leave gaps of 20; the top one
  // ends at 210 + 95 = 305, which is 25 inside the panel's half height of 330.
  const float rows[3] = {210, 0, -210};
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* band = Rect("Band", &panel->transform(), centre, {0, rows[i]}, {760, 190});
    auto* bandImage = band->gameObject().AddComponent<engine::Image>();
    bandImage->raycastTarget = false;
    engine::RectTransform* row = Rect("Carousel", &panel->transform(), centre, {0, rows[i]}, {10, 10});
    auto* carousel = row->gameObject().AddComponent<EqualHorizontalLayoutGroup>();
    carousel->maxWidth = 230;
    carousel->backGroundLinked = bandImage;
    carousel->ArrowPrev = MakeButton("ArrowPrev", &panel->transform(), centre, {-440, rows[i]}, "Art/UI/ArrowPrev");
    carousel->ArrowNext = MakeButton("ArrowNext", &panel->transform(), centre, {440, rows[i]}, "Art/UI/ArrowNext");
    // The row number is captured by value, since the loop goes on changing i. It must match the
    // carousel's index in partLayoutGroup below.
    carousel->ArrowPrev->onPointerDown.Add([inventory, i] { inventory->CostumePrevious(i); });
    carousel->ArrowNext->onPointerDown.Add([inventory, i] { inventory->CostumeNext(i); });
    inventory->partLayoutGroup[static_cast<size_t>(i)] = carousel;
  }
  engine::Button* close = MakeButton("Bt_Close", &screen->transform(), {1, 1}, {-MARGIN, -MARGIN}, "Art/UI/Close");
  close->onPointerDown.Add([inventory] { inventory->OnExit(); });
  screen->gameObject().SetActive(false);
  ui->inventory = inventory;
}

}  // namespace

// The puzzle may be null: the home button, win panel and hints are then left out, and Start looks
// for the running puzzle.
UILink* BuildUILink(PuzzleManager* puzzle) {
  GameObject* canvasObject = GameObject::Create("Puzzle UI");
  canvasObject->AddComponent<engine::RectTransform>();
  canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 10;
  auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  // Millimetres per canvas unit, chosen so that a button's disc never falls below MIN_CONTROL_MM.
  // A disc of 100 units and a minimum of 10 mm, for example, would give 0.1.
  scaler->minUnitMillimetres = MIN_CONTROL_MM / BUTTON_DISC;
  engine::Transform* root = &canvasObject->transform();

  auto* ui = canvasObject->AddComponent<UILink>();
  ui->puzzle = puzzle;
  const Vector2 bottomRight{1, 0}, bottomLeft{0, 0}, topRight{1, 1};
  ui->Bt_Play = MakeButton("Bt_Play", root, bottomRight, {-MARGIN, MARGIN}, "Art/UI/Play");
  ui->Bt_StopLevel = MakeButton("Bt_StopLevel", root, bottomRight, {-MARGIN, MARGIN}, "Art/UI/Stop");
  ui->Bt_ResetLevel = MakeButton("Bt_ResetLevel", root, bottomLeft, {MARGIN, MARGIN}, "Art/UI/Reset");
  // One button and one margin further left than play: its right edge is 2 * MARGIN + BUTTON from
  // the screen's edge, which leaves a gap of MARGIN between the two.
  ui->Bt_Speed = MakeButton("Bt_Speed", root, bottomRight, {-MARGIN * 2 - BUTTON, MARGIN}, "Art/UI/SpeedBack");
  ui->Bt_Inventory = MakeButton("Bt_Inventory", root, topRight, {-MARGIN, -MARGIN}, "Art/UI/Inventory");
  engine::Transform* speed = &ui->Bt_Speed->transform();
  const Vector2 centre{0.5f, 0.5f};
  ui->logoSpeedNormal = &Picture(Rect("Normal", speed, centre, {0, 0}, {BUTTON, BUTTON}), "Art/UI/SpeedNormal", false)
                             ->gameObject();
  ui->logoSpeedFast =
      &Picture(Rect("Fast", speed, centre, {0, 0}, {BUTTON, BUTTON}), "Art/UI/SpeedFast", false)->gameObject();
  // A child of the inventory button, so it hides along with it. The offset of 8 lets it stick out
  // past the button's top right corner.
  GameObject* badge =
      &Picture(Rect("Notification", &ui->Bt_Inventory->transform(), topRight, {8, 8}, {48, 48}), "Art/UI/Badge", false)
           ->gameObject();
  badge->SetActive(false);
  ui->inventory_notfication = badge;
  if (puzzle) {
    // Back to the island menu, by its button or by Escape. Escape leaves only between walks
    // and with the costume screen shut, where it has no other meaning; Backspace stays the
    // reset key (the reset button injects it too).
    engine::Button* homeButton = MakeButton("Bt_Home", root, {0, 1}, {MARGIN, -MARGIN}, "Art/UI/Home");
    auto* home = homeButton->gameObject().AddComponent<data::ButtonHome>();
    home->scene = MENU_SCENE;
    // The handlers below can outlive the puzzle, so they hold a reference and ask it again at each
    // call.
    engine::Ref<PuzzleManager> owner(puzzle);
    // The Escape that closes the costume screen is not also a way out: a key that goes down
    // in the frame the puzzle changed its state belongs to the puzzle. One puzzle runs at a
    // time, so the frame is kept in one place, and the listener captures nothing: the state
    // changes while a child draws, and a capturing listener would allocate at each of them.
    puzzle->switchGameState.Add([](EGameState) { stateChangedFrame = engine::Time::frameCount(); });
    home->leaveKeyDown = [owner] {
      const int64_t changed = stateChangedFrame;
      PuzzleManager* p = owner.Get();
      // Together with the frame test below, this covers either order of updates. If this runs
      // before the puzzle handles Escape, the costume state still refuses it; if it runs after,
      // the frame does. A screen closed in frame 500 blocks Escape in frame 500, and a new press
      // in frame 620 leaves.
      if (!p || (p->gameState() != EGameState::Idle && p->gameState() != EGameState::Drawing)) return false;
      if (!engine::Input::GetKeyDown(engine::EKeyCode::Escape) || changed == engine::Time::frameCount()) return false;
      // The press must also count in the puzzle's own reading of its keys, not just in the
      // engine's input.
      return p->GetKeyDown(engine::EKeyCode::Escape);
    };
    home->onLeave = [owner] {
      if (PuzzleManager* p = owner.Get()) p->OnExitToMenu();
    };
    engine::Ref<data::ButtonHome> homeRef(home);
    homeButton->onPointerDown.Add([homeRef] {
      if (data::ButtonHome* h = homeRef.Get()) h->LaunchScene();
    });
  }
  if (puzzle) {
    // Built hidden and handed to the puzzle, as are the two hints below.
    engine::RectTransform* win = Rect("WinPanel", root, centre, {0, -130}, {512, 384});
    Picture(win, "Art/UI/WinPanel", false);
    win->gameObject().SetActive(false);
    puzzle->uiWin = &win->gameObject();
  }
  if (puzzle) {
    engine::RectTransform* draw = Rect("TutoDraw", root, centre, {0, -150}, {320, 200});
    Picture(draw, "Art/UI/HintDraw", false);
    draw->gameObject().SetActive(false);
    puzzle->tutoDraw = &draw->gameObject();
    engine::RectTransform* play =
        Rect("TutoPlay", root, bottomRight, {-MARGIN - (BUTTON - 120) / 2, MARGIN + BUTTON + 10}, {120, 120});
    Picture(play, "Art/UI/HintPlay", false);
    play->gameObject().SetActive(false);
    puzzle->tutoPlay = &play->gameObject();
  }
  // Comes after the buttons because it uses the inventory button. The costume screen is built
  // last, so it lies over the controls and its backdrop keeps presses from them.
  BuildGiftPanel(ui, root);
  BuildInventoryScreen(ui, root);
  return ui;
}

}  // namespace vardeno::brookmere
