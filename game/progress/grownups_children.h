#pragma once
// The grown-ups' page about the children, opened from the grown-ups' screen (so behind its
// gate): the switch that offers hints in the puzzle, and the profiles, one row each, to add
// (choosing a picture), rename (a name typed on the page's own letter keys or the keyboard)
// and delete (after a confirmation; the profile's save goes with it).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace vardeno::brookmere {

class ChildrenPage : public engine::Component {
  ENGINE_COMPONENT(ChildrenPage)
 public:
  struct Row {
    engine::Ref<engine::GameObject> filled;  // picture, name, rename and delete
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Text> name;
    engine::Ref<engine::Button> rename, remove;
    engine::Ref<engine::Button> add;  // shown when the place is free
  };

  // The button on the grown-ups' screen that opens the page.
  engine::Ref<engine::Button> openButton;
  engine::Ref<engine::GameObject> page;
  engine::Ref<engine::Button> close;
  engine::Ref<engine::Button> hintsSwitch;
  std::vector<Row> rows;  // one per profile place
  // Adding: the pictures not taken yet.
  engine::Ref<engine::GameObject> chooser;
  std::vector<engine::Ref<engine::Button>> pictureChoices;  // one per picture
  engine::Ref<engine::Button> chooserBack;
  // Naming: what is typed, the letter keys, erase and done.
  engine::Ref<engine::GameObject> keyboard;
  engine::Ref<engine::Text> typed;
  std::vector<engine::Ref<engine::Button>> letterKeys;
  engine::Ref<engine::Button> eraseKey, spaceKey, doneKey;
  // Deleting: the confirmation.
  engine::Ref<engine::GameObject> confirm;
  engine::Ref<engine::Button> confirmDelete, keep;

  void Open();
  void Close();
  void Refresh();
  void StartAdd();
  void ChoosePicture(int32_t picture);
  void StartRename(int32_t profile);
  void Type(char letter);
  void Erase();
  void FinishName();
  void AskDelete(int32_t profile);
  void ConfirmDelete();
  // Shows that one of the page's layers (the chooser, the keyboard or the confirmation), or
  // none, and hides the others.
  void ShowOnly(engine::GameObject* overlay);
  // The profile being named or deleted (-1 when none).
  int32_t editing() const { return _editing; }
  const std::string& typedName() const { return _name; }

  // Runs when the grown-ups' screen shows again: the page starts closed.
  void OnEnable() override;
  // Runs every frame while the screen shows: letters typed on a keyboard while naming.
  void Update() override;

 private:
  int32_t _editing = -1;
  std::string _name;
};

// Builds the page's button at the top of the grown-ups' screen and the page over the screen.
ChildrenPage* BuildChildrenPage(engine::Transform* screenRoot);

}  // namespace vardeno::brookmere
