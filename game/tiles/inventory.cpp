/*
 * Fills three costume carousels with the unlocked pieces, opens and closes their screen, and
 * stores the pieces in focus as the player's outfit. Awake runs Generate for each part, which
 * hands the unlocked sets to AddCostume; a piece won later has its carousel rebuilt through the
 * same unlock check. OnExit applies the outfit, hides the canvas and hands the game back to
 * _previousState. SetGameStateOnRelease has to run before OnExit, since nothing else here sets
 * that state.
 */
#include "game/tiles/inventory.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/player_save.h"
#include "game/progress/ui_link.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/character.h"

namespace vardeno::brookmere {

using data::CostumeSettings;
using data::EPart;

namespace {
constexpr EPart PARTS[3] = {EPart::Head, EPart::Body, EPart::Legs};
}

// The part's number is its slot in partLayoutGroup. A number outside 0..2 or an unset slot gives
// nullptr, which the callers test.
EqualHorizontalLayoutGroup* Inventory::Carousel(EPart part) const {
  int i = static_cast<int>(part);
  return i >= 0 && i < 3 ? partLayoutGroup[static_cast<size_t>(i)].Get() : nullptr;
}

void Inventory::Awake() {
  for (EPart part : PARTS) Generate(part, CostumeSettings::PlayerSettings::GetElementPanoplieIndex(part));
}

// The index i counts all sets, locked ones included, and travels with the element. With only sets
// 0 and 2 unlocked for a part, its carousel gets two elements carrying 0 and 2, so toFocusOn is a
// set index and not a position in the row.
void Inventory::Generate(EPart part, int32_t toFocusOn) {
  EqualHorizontalLayoutGroup* carousel = Carousel(part);
  if (!carousel) return;
  CostumeSettings* settings = CostumeSettings::instance();
  for (int32_t i = 0; i < settings->panoplieCount(); ++i)
    if (CostumeSettings::IsCostumeUnlocks(settings->panoplie(i)->name, part)) AddCostume(part, i, false);
  carousel->CheckForFakeInventory();
  if (carousel->elementCount() > 0) carousel->CenterObjectAtIndex(toFocusOn);
}

void Inventory::AddCostume(EPart part, int32_t index, bool inPlay) {
  EqualHorizontalLayoutGroup* carousel = Carousel(part);
  const CostumeSettings::Panoplie* set = CostumeSettings::instance()->panoplie(index);
  if (!carousel || !set) return;
  std::shared_ptr<engine::Sprite> sprite;
  if (part == EPart::Head)
    sprite = set->hat.Get();
  else if (part == EPart::Body && !set->chest.empty())
    sprite = set->chestInventory.Get();
  else if (part == EPart::Legs && !set->pants_full.empty())
    sprite = set->pants_full.front().Get();
  engine::GameObject* element = engine::GameObject::Create(set->name + " " + data::PartName(part));
  auto* rt = element->AddComponent<engine::RectTransform>();
  auto* image = element->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->raycastTarget = false;
  if (sprite) {
    rt->sizeDelta = {sprite->rect().width, sprite->rect().height};
    if (part == EPart::Head) rt->pivot = sprite->normalizedPivot();
  }
  // The default set is added as a fully transparent element, so it still takes a place and carries
  // its index.
  if (set->name == CostumeSettings::DEFAULT_NAME) image->color = engine::Color(0, 0, 0, 0);
  carousel->AddElement(element, index, inPlay);
}

void Inventory::Show() {
  if (canvas && !_back) {
    // On the screen itself: it goes on the stack each time the screen is shown.
    _back = canvas->AddComponent<vardeno::tools::BackButtonRegister>();
    _back->backCallback = [] {
      if (PuzzleManager* puzzle = PuzzleManager::instance) puzzle->CloseInventoryByKey();
    };
  }
  if (canvas) canvas->SetActive(true);
  if (UILink* ui = UILink::instance) {
    ui->HideControls();
    ui->HideInventoryBt();
    // The flag is cleared and saved at once, so the next opening does not repeat this. Without a
    // UILink it stays set for a later opening.
    if (CostumeSettings::PlayerSettings::isInventoryNotication) {
      ui->HideInventoryNotification();
      CostumeSettings::PlayerSettings::isInventoryNotication = false;
      data::PlayerSave::Save();
    }
  }
}

void Inventory::SetGameStateOnRelease(EGameState gameState) { _previousState = gameState; }

void Inventory::OnExit() {
  PuzzleManager* puzzle = PuzzleManager::instance;
  if (!puzzle || puzzle->gameState() != EGameState::Inventory) return;
  ApplyCostums();
  // Closed by its own button: the back key must not close it a second time.
  if (_back) _back->UnRegister();
  if (canvas) canvas->SetActive(false);
  puzzle->SetGameState(_previousState);
  if (UILink* ui = UILink::instance) {
    ui->SwitchGameState(_previousState);
  }
}

void Inventory::CostumeNext(int group) {
  if (group >= 0 && group < 3 && partLayoutGroup[static_cast<size_t>(group)]) partLayoutGroup[static_cast<size_t>(group)]->Next();
}

void Inventory::CostumePrevious(int group) {
  if (group >= 0 && group < 3 && partLayoutGroup[static_cast<size_t>(group)]) partLayoutGroup[static_cast<size_t>(group)]->Prev();
}

// The whole row is rebuilt from the unlock check, so the name is not needed, but the piece must
// already count as unlocked when this is called or it will not appear.
void Inventory::AddCostumeInPlay(EPart part, const std::string&) {
  EqualHorizontalLayoutGroup* carousel = Carousel(part);
  if (!carousel) return;
  // Read before MyReset, while the old elements can still answer. An empty carousel has no focus,
  // so the stored choice stands in.
  int32_t shown = carousel->elementCount() > 0 ? carousel->GetPanoplieID()
                                               : CostumeSettings::PlayerSettings::GetElementPanoplieIndex(part);
  carousel->MyReset();
  for (int32_t i = 0; i < CostumeSettings::instance()->panoplieCount(); ++i)
    if (CostumeSettings::IsCostumeUnlocks(CostumeSettings::instance()->panoplie(i)->name, part)) AddCostume(part, i, false);
  carousel->CenterObjectAtIndex(shown);
  carousel->PostRegeneration();
}

void Inventory::ApplyCostums() {
  CostumeSettings* settings = CostumeSettings::instance();
  for (EPart part : PARTS) {
    EqualHorizontalLayoutGroup* carousel = Carousel(part);
    if (!carousel || carousel->elementCount() == 0) continue;
    int32_t index = carousel->GetPanoplieID();
    const CostumeSettings::Panoplie* set = settings->panoplie(index);
    // A set that does not exist or is locked for this part is only logged, and the stored index
    // stays as it was.
    if (set && CostumeSettings::IsCostumeUnlocks(set->name, part))
      CostumeSettings::PlayerSettings::SetElementPanoplieIndex(part, index);
    else
      engine::Log::Info("Can't use " + (set ? set->name : std::to_string(index)) + " " + data::PartName(part) +
                        " because not available");
  }
  // Runs after the loop, so the choices for all three parts are stored before the cast is dressed
  // and the save is written.
  Character::SuitAllUp();
  if (data::PlayerSave::Exist()) data::PlayerSave::Save();
}

}  // namespace vardeno::brookmere
