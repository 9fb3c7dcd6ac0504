#pragma once
// The costume screen: three carousels (head, body, legs) of the unlocked pieces. Leaving it
// dresses the hero and his followers with the pieces in focus and saves.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/progress/equal_horizontal_layout_group.h"
#include "game/tiles/costume_settings.h"
#include "toolkit/scenes/back_button.h"

namespace vardeno::brookmere {

class UILink;
enum class EGameState : int32_t;

class Inventory : public engine::Component {
  ENGINE_COMPONENT(Inventory)

  // Head, Body, Legs.
  std::array<engine::Ref<EqualHorizontalLayoutGroup>, 3> partLayoutGroup;
  // The screen's root, shown while the inventory is open.
  engine::Ref<engine::GameObject> canvas;

  bool isShown() const { return canvas && canvas->activeSelf(); }
  // Opens the screen (bound to the inventory button through the puzzle's inventory mode).
  // While it is open it is on the back-key stack: the back key closes it as the puzzle's
  // Escape in the inventory state (CloseInventoryByKey).
  void Show();
  void SetGameStateOnRelease(EGameState gameState);
  // Closes the screen: only in the inventory state. Dresses the cast, saves, and gives the
  // puzzle back the state it had.
  void OnExit();
  void CostumeNext(int group);
  void CostumePrevious(int group);
  // A piece was won: its carousel is filled again, centred on what it showed.
  void AddCostumeInPlay(data::EPart part, const std::string& panoplieName);
  void AddCostume(data::EPart part, int32_t index, bool inPlay);
  void ApplyCostums();

  // Runs once when the screen wakes: fills the three carousels.
  void Awake() override;

 private:
  void Generate(data::EPart part, int32_t toFocusOn);
  EqualHorizontalLayoutGroup* Carousel(data::EPart part) const;
  EGameState _previousState{};
  engine::Ref<vardeno::tools::BackButtonRegister> _back;
};

}  // namespace vardeno::brookmere
