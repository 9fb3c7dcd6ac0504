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

// The panel built in code under a new overlay canvas: buttons drawn from the art "Art/UI/...",
// sized for a small finger. Returns the panel.
UILink* BuildUILink(PuzzleManager* puzzle);

}  // namespace vardeno::brookmere
