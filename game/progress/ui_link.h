#pragma once
// The puzzle scene's control panel: play, reset, stop, speed and inventory buttons that act
// through the puzzle's injected keys, shown and hidden with the puzzle's state; the speed
// switch's two faces; the gift panel's hook.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/selectable.h"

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

  void UpdateUISpeed();
  // Hides play, stop, reset and speed.
  void HideControls();
  void ShowInventoryBt();
  void HideInventoryBt();
  void DisplayInventoryNotification();
  void SwitchGameState(EGameState state);
  void SwapSpeed();
  // The gift panel with the gift's picture, until it is closed; at once when there is none.
  engine::Routine ShowGift(engine::GameObject* gift, std::shared_ptr<engine::Sprite> picture);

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
