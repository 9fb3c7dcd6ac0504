#pragma once
// Pop-ups: singleton panels drawn above the game (the parental gate, the rating prompt, the
// information menu). While any pop-up shows, touches to the game are paused; each closes
// through its quit buttons or the back key, after its quit reactions and a short delay.
#include <set>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "toolkit/framework/mono_singleton.h"
#include "toolkit/framework/selector.h"
#include "toolkit/input/touch_event_manager.h"
#include "toolkit/scenes/back_button.h"

namespace vardeno::tools {

// What every pop-up shares, whatever its type.
class PopUpCore {
 public:
  // The pop-ups showing now.
  static std::set<const void*>& Displayed();
  static constexpr int TOP_ORDER = 32767;
  // The touch layer: every pointer forgotten and paused while a pop-up shows.
  static void PauseTouch();
  static void ResumeTouch();
  static bool TouchPaused();
};

template <class T>
class PopUpBase : public MonoSingleton<T> {
 public:
  engine::Ref<engine::GameObject> panel;
  float delayQuit = 0.5f;
  std::vector<engine::Ref<engine::Button>> buttonsQuit;
  std::vector<Selector> onQuit;
  engine::Ref<BackButtonRegister> _register;

  // Drawn at 32767 minus this.
  virtual int OffsetCanvas() const { return 10; }

  // Once, when the singleton is made: names it, orders and scales its canvas, builds its
  // panel (BuildPanel, when none was set), hides it and links the back key and quit buttons.
  void Init() override;
  virtual void Display();
  // Begins the closing routine, as a quit button does. A closing already under way is not
  // started again, so its reactions and what follows the hiding run once.
  void ManualHide();
  virtual void Hide();
  bool IsShown() const { return PopUpCore::Displayed().count(this) > 0; }
  bool closing() const { return _closing; }

 protected:
  // Makes the panel under the pop-up's object (pop-ups made in code).
  virtual void BuildPanel() {}
  // The closing: quit reactions, the back entry removed, delayQuit seconds, Hide. Subclasses
  // await it and add their own last step.
  virtual engine::Routine DelayedHide();
  engine::Routine BaseDelayedHide();
  // Runs when the singleton goes away (its object is being destroyed): it no longer counts
  // as shown.
  void Deinit() override;

 private:
  engine::Routine Closing();
  bool _closing = false;
};

template <class T>
void PopUpBase<T>::Init() {
  engine::GameObject& root = this->gameObject();
  root.name += std::string("<") + T::TYPE_NAME + ">";
  if (!root.template GetComponent<engine::RectTransform>()) root.template AddComponent<engine::RectTransform>();
  auto* canvas = root.template GetComponent<engine::Canvas>();
  if (!canvas) canvas = root.template AddComponent<engine::Canvas>();
  canvas->sortingOrder = PopUpCore::TOP_ORDER - OffsetCanvas();
  auto* scaler = root.template GetComponent<engine::CanvasScaler>();
  if (!scaler) scaler = root.template AddComponent<engine::CanvasScaler>();
  float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / engine::Screen::height() : 1;
  scaler->matchWidthOrHeight = aspect < 1 ? 0.0f : 1.0f;
  if (!root.transform().parent()) engine::DontDestroyOnLoad(&root);
  if (!panel) BuildPanel();
  Hide();
  if (panel) {
    _register = panel->template AddComponent<BackButtonRegister>();
    _register->backCallback = [this] { ManualHide(); };
    if (panel->activeInHierarchy()) _register->UnRegister();
  }
  for (auto& b : buttonsQuit)
    if (b) b->onClick.Add([this] { ManualHide(); });
}

template <class T>
void PopUpBase<T>::Display() {
  if (PopUpCore::Displayed().empty()) PopUpCore::PauseTouch();
  PopUpCore::Displayed().insert(this);
  if (panel) panel->SetActive(true);
}

template <class T>
void PopUpBase<T>::ManualHide() {
  if (_closing || !IsShown()) return;
  _closing = true;
  this->StartRoutine(Closing());
}

template <class T>
engine::Routine PopUpBase<T>::Closing() {
  co_await DelayedHide();
  _closing = false;
}

template <class T>
engine::Routine PopUpBase<T>::DelayedHide() {
  co_await BaseDelayedHide();
}

template <class T>
engine::Routine PopUpBase<T>::BaseDelayedHide() {
  for (Selector& s : onQuit) s.Fire();
  if (_register) _register->UnRegister();
  co_await engine::WaitRealSeconds{delayQuit};
  Hide();
}

template <class T>
void PopUpBase<T>::Hide() {
  if (panel) panel->SetActive(false);
  bool was = PopUpCore::Displayed().erase(this) > 0;
  if (was && PopUpCore::Displayed().empty()) PopUpCore::ResumeTouch();
}

template <class T>
void PopUpBase<T>::Deinit() {
  bool was = PopUpCore::Displayed().erase(this) > 0;
  if (was && PopUpCore::Displayed().empty()) PopUpCore::ResumeTouch();
}

}  // namespace vardeno::tools
