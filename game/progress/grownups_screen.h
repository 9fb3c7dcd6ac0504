#pragma once
// The grown-ups' screen, behind the parental gate: write to us, rate the game, the web pages,
// delete progress (with a confirmation), the language, a volume each for music, sound effects
// and voices, reduced motion, and the switch that turns every outward link off.
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/device/device.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "toolkit/grownups/popup_base.h"

namespace vardeno::brookmere {

// The delete action of the menu's grown-up screen.
class UI_InfoHelper {
 public:
  // Wipes the save file and starts from a fresh save; then tells the menu (which rebuilds its
  // islands and shows its world view).
  static void DeleteSave();
  static engine::Event<>& progressDeleted();
};

class GrownUpsScreen : public vardeno::tools::PopUpBase<GrownUpsScreen> {
  ENGINE_COMPONENT(GrownUpsScreen)
 public:
  // The languages offered, in the order shown (each with its own name).
  struct LanguageChoice {
    engine::ESystemLanguage language;
    const char* name;
  };
  static const std::vector<LanguageChoice>& Languages();

  engine::Ref<engine::GameObject> confirmPanel;
  engine::Ref<engine::Text> deletedNotice;
  engine::Ref<engine::Button> deleteButton, confirmDelete, keepProgress;
  engine::Ref<engine::Button> reducedMotion, outwardLinks;
  std::vector<engine::Ref<engine::Slider>> volumes;  // music, effects, voices
  std::vector<engine::Ref<engine::Button>> languageButtons;

  // What the menu's grown-ups' entry calls: the gate, then on a pass the screen.
  static void Open();
  // Shows the screen at once (after a passed gate, or a developer's scene).
  static void OpenWithoutGate();

  void Init() override;
  void Display() override;

 protected:
  void BuildPanel() override;

 private:
  void Refresh();
  // Right-to-left languages see the screen mirrored: each listed element's horizontal place
  // (its position and anchor) as built, flipped.
  struct Mirrored {
    engine::Ref<engine::RectTransform> rect;
    float x = 0, anchorX = 0.5f;
  };
  std::vector<Mirrored> _mirrored;
};

// Registers the scenes "Grown-ups", which shows the screen over a plain backdrop, and
// "Grown-ups Gate", which asks the parental gate first, as the menu's entry does.
void RegisterGrownUpsScene();
// At start, once the platform is up: installs the screen behind the menu's grown-ups' entry
// and applies the comfort settings.
void StartGrownUps();
// Once the first frame is shown: counts the run for the rating schedule, which saves the
// preferences (a flush to storage that the first frame need not wait for).
void StartRatingSchedule();

}  // namespace vardeno::brookmere
