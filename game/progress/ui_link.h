#pragma once
// The puzzle scene's control panel: play, reset, stop, speed and inventory buttons that act
// through the puzzle's injected keys, shown and hidden with the puzzle's state; the speed
// switch's two faces; the gift panel's hook.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/tiles/gift.h"
#include "game/tiles/inventory.h"

namespace engine {
class Sprite;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace vardeno::brookmere {

class PuzzleManager;
enum class EGameState : int32_t;

class UILink : public engine::Component {
  ENGINE_COMPONENT(UILink)

  static inline UILink* instance = nullptr;

  // The scene's puzzle controller (PuzzleManager::instance when the panel starts).
  PuzzleManager* puzzle = nullptr;
  engine::Ref<engine::Button> Bt_Play;
  engine::Ref<engine::Button> Bt_ResetLevel;
  engine::Ref<engine::Button> Bt_StopLevel;
  engine::Ref<engine::Button> Bt_Speed;
  engine::Ref<engine::Button> Bt_Inventory;
  engine::Ref<engine::GameObject> inventory_notfication;
  engine::Ref<engine::GameObject> logoSpeedNormal;
  engine::Ref<engine::GameObject> logoSpeedFast;
  std::string inventoryNotificationTrigger = "New_Item";
  engine::Ref<engine::GameObject> inventory_fx;
  // The gift panel and the costume screen (may be none).
  engine::Ref<Gift_UI> gift;
  engine::Ref<Inventory> inventory;
  // The gift panel's backdrop: the panel is over once it is hidden.
  engine::Ref<engine::Image> backGroundToBlend;

  void UpdateUISpeed();
  // Hides play, stop, reset and speed.
  void HideControls();
  void ShowInventoryBt();
  void HideInventoryBt();
  void DisplayInventoryNotification();
  void HideInventoryNotification();
  // A piece entered the inventory: the badge, the effect, and the notice flag.
  void AddNotification();
  // Opens the costume screen from the inventory button.
  void OpenInventory();
  void SwitchGameState(EGameState state);
  void SwapSpeed();
  // The gift panel with the piece's picture, until the backdrop is hidden; at once when there
  // is no panel.
  engine::Routine DisplayGiftUI(std::shared_ptr<engine::Sprite> picture);

  // Runs before the first frame: takes the puzzle, binds the buttons, hides what waits for a walk.
  void Start() override;
  // Runs when destroyed with the scene: stops listening to the puzzle.
  void OnDestroy() override;

 private:
  int _listener = 0;
};

// The pieces the panel is built from, for the controls that live beside it.
namespace controls {
// A small finger needs 12 mm. A 7-inch 1280x800 tablet has 216 pixels per inch, so 12 mm
// is 102 pixels; the canvas scales 1280x720 units by about 1.05 there, so 112 units are
// enough. The buttons are a little larger.
inline constexpr float BUTTON = 128;
inline constexpr float MARGIN = 28;
// On small dense screens the canvas grows so that a button's drawn disc (BUTTON_DISC canvas
// units across) measures MIN_CONTROL_MM at least.
inline constexpr float MIN_CONTROL_MM = 12.0f;
inline constexpr float BUTTON_DISC = 112.0f;
// A rectangle anchored and pivoted at one point of its parent.
engine::RectTransform* Rect(const char* name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size);
// A picture of the art over the whole rectangle.
engine::Image* Picture(engine::RectTransform* rt, const char* art, bool catchesPointers);
// A BUTTON-sized button drawn with the art.
engine::Button* MakeButton(const char* name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 position, const char* art);
}  // namespace controls

// The panel built in code under a new overlay canvas: buttons drawn from the art "Art/UI/...",
// sized for a small finger. Returns the panel.
UILink* BuildUILink(PuzzleManager* puzzle);

}  // namespace vardeno::brookmere
