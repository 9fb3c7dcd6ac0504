/*
 * Handles one gate request at a time. NewControl stores the callback and Control shows the pop-up
 * and marks the request open. Digits collect in _answers until the fourth starts a short delay,
 * after which CheckAnswers either hides the panel or clears the digits for another try.
 * DelayedHide passes the result to the stored callback, and ResetGate returns the gate to idle.
 * The slots and keys these steps use are copied from templates in Init.
 */
#include "toolkit/grownups/parental_check_manager.h"

#include <string>

#include "engine/device/device.h"
#include "toolkit/grownups/panel_kit.h"

namespace vardeno::tools {

// Makes only one slot and one key, which Init multiplies. Init takes the first child of each root
// as its template, so Key has to be created before Erase.
void ParentalCheckManager::BuildPanel() {
  using engine::Vector2;
  engine::RectTransform* p = panel::Fill("Panel", &transform());
  panel = &p->gameObject();
  auto* shade = p->gameObject().AddComponent<engine::Image>();
  shade->color = panel::SHADE;  // catches every pointer outside the card
  engine::RectTransform* card = panel::Rect("Card", &p->transform(), {0.5f, 0.5f}, {0, 0}, {560, 620});
  panel::Card(card, panel::CARD, 36);
  engine::RectTransform* question = panel::Rect("Question", &card->transform(), {0.5f, 1}, {0, -62}, {500, 90});
  engine::Text* q = panel::Label(&question->transform(), "", 28, panel::INK, "ParentalGate", "Question");
  q->gameObject().name = "Question text";

  // One slot template: a placeholder bar and the digit.
  engine::RectTransform* answers = panel::Rect("Answers", &card->transform(), {0.5f, 1}, {0, -160}, {360, 70});
  rootAnswers = &answers->gameObject();
  engine::RectTransform* slot = panel::Rect("Slot", &answers->transform(), {0.5f, 0.5f}, {0, 0}, {70, 70});
  panel::Card(slot, panel::MUTED, 14);
  engine::RectTransform* marker = panel::Rect("Marker", &slot->transform(), {0.5f, 0.5f}, {0, -18}, {36, 8});
  marker->gameObject().AddComponent<engine::Image>()->color = panel::INK;
  engine::GameObject* digit = &panel::Label(&slot->transform(), "0", 44, panel::INK)->gameObject();
  digit->name = "Digit";
  digit->SetActive(false);

  // One key template.
  engine::RectTransform* keys = panel::Rect("Keys", &card->transform(), {0.5f, 0}, {0, 215}, {360, 360});
  rootButtons = &keys->gameObject();
  panel::MakeButton("Key", &keys->transform(), {0.5f, 0.5f}, {0, 0}, {104, 78}, panel::KEY, "0", "", "", 40);
  engine::Button* erase =
      panel::MakeButton("Erase", &keys->transform(), {0.5f, 0.5f}, {120, -132}, {104, 78}, panel::MUTED, "←", "", "", 40);
  buttonErase = &erase->gameObject();
  engine::Button* close =
      panel::MakeButton("Close", &card->transform(), {1, 1}, {-20, -20}, {64, 64}, panel::MUTED, "✕", "", "", 30);
  buttonsQuit.emplace_back(close);
}

void ParentalCheckManager::Init() {
  PopUpBase::Init();
  _answersIndex = 0;
  if (rootAnswers && rootAnswers->transform().childCount() > 0) {
    engine::GameObject& slot = rootAnswers->transform().GetChild(0)->gameObject();
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* copy = engine::Instantiate(slot, &rootAnswers->transform());
      copy->name = std::to_string(i);
      // Centres the four slots around the middle: x is -129, -43, 43 and 129.
      if (auto* rt = copy->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {(i - 1.5f) * 86.0f, 0};
      AnswerButton& a = _answers[static_cast<size_t>(i)];
      a.marker = nullptr;
      // The copy's own card picture is passed over, so that the marker is the bar inside it and
      // hiding the marker does not hide the whole slot.
      for (engine::Image* image : copy->GetComponentsInChildren<engine::Image>(true))
        if (&image->gameObject() != copy) {
          a.marker = &image->gameObject();
          break;
        }
      a.number = nullptr;
      for (int c = 0; c < copy->transform().childCount() && !a.number; ++c)
        a.number = copy->transform().GetChild(c)->gameObject().GetComponentInChildren<engine::Text>(true);
      a.value = 0;
    }
    // The template goes only after the last copy is made from it.
    engine::Destroy(&slot);
  }
  if (rootButtons && rootButtons->transform().childCount() > 0) {
    engine::GameObject& key = rootButtons->transform().GetChild(0)->gameObject();
    for (int d = 0; d <= 9; ++d) {
      engine::GameObject* copy = engine::Instantiate(key, &rootButtons->transform());
      copy->name = std::to_string(d);
      // A telephone pad: 1 2 3 / 4 5 6 / 7 8 9 / 0 in the middle of the last row.
      int row = d == 0 ? 3 : (d - 1) / 3, column = d == 0 ? 1 : (d - 1) % 3;
      // Key 5 is row 1, column 1 and lands at (0, 44); key 0 lands at (0, -132), beside Erase,
      // which BuildPanel puts at (120, -132).
      if (auto* rt = copy->GetComponent<engine::RectTransform>())
        rt->anchoredPosition = {(column - 1) * 120.0f, (1.5f - row) * 88.0f};
      if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->text = copy->name;
      if (auto* button = copy->GetComponentInChildren<engine::Button>(true)) button->onClick.Add([this, d] { AddAnswer(d); });
    }
    engine::Destroy(&key);
  }
  if (buttonErase)
    if (auto* button = buttonErase->GetComponentInChildren<engine::Button>(true)) button->onClick.Add([this] { EraseAnswer(); });
  ResetGate();
}

void ParentalCheckManager::NewControl(ControlCheck check) {
  if (Busy()) return;
  _cb = std::move(check);
  Control(TypeCheck::Simple);
}

void ParentalCheckManager::NewControl(ControlCheck_Datas check, std::vector<std::any> datas) {
  if (Busy()) return;
  _cb_d = std::move(check);
  _datas = std::move(datas);
  Control(TypeCheck::Datas);
}

void ParentalCheckManager::Control(TypeCheck type) {
  Display();
  _type = type;
  // Cleared for each request, because ResetGate leaves it alone: an earlier pass must not count
  // when this panel is closed without an answer.
  _rightAnswer = false;
  StartRoutine(WaitHiddenThenReset());
}

engine::Routine ParentalCheckManager::WaitHiddenThenReset() {
  // A missing panel counts as hidden, so the wait does not hang on it.
  co_await engine::WaitUntil{[this] { return !panel || !panel->activeInHierarchy(); }};
  ResetGate();
}

// Shows either the bar or the digit. The text is taken from the slot's value, so callers set the
// value first.
void ParentalCheckManager::ShowSlot(int index, bool digit) {
  AnswerButton& a = _answers[static_cast<size_t>(index)];
  if (a.marker) a.marker->SetActive(!digit);
  if (a.number) {
    a.number->gameObject().SetActive(digit);
    a.number->text = std::to_string(a.value);
  }
}

void ParentalCheckManager::AddAnswer(int digit) {
  // Full: further keys are ignored while the fourth digit waits to be judged.
  if (_answersIndex >= 4) return;
  _answers[static_cast<size_t>(_answersIndex)].value = digit;
  ShowSlot(_answersIndex, true);
  if (++_answersIndex == 4) StartRoutine(JudgeAfterDelay());
}

engine::Routine ParentalCheckManager::JudgeAfterDelay() {
  co_await engine::WaitRealSeconds{delayCheck};
  CheckAnswers();
}

void ParentalCheckManager::EraseAnswer() {
  // With nothing typed the index stays at 0 and the first slot is merely cleared again.
  int index = std::max(_answersIndex - 1, 0);
  _answers[static_cast<size_t>(index)].value = 0;
  ShowSlot(index, false);
  _answersIndex = index;
}

void ParentalCheckManager::CheckAnswers() {
  int year = 0;
  // Digits 1, 9, 8, 5 build up as 1, 19, 198, 1985.
  for (const AnswerButton& a : _answers) year = year * 10 + a.value;
  // A difference of calendar years, without month or day. In 2024 with the default range, 2006
  // gives 18 and passes, 2007 gives 17 and fails; a year still to come gives a negative age and
  // fails.
  int age = engine::Device::Today().year - year;
  if (yearRange.min <= static_cast<float>(age) && static_cast<float>(age) <= yearRange.max) {
    // Set before hiding, because DelayedHide reads it to report the result.
    _rightAnswer = true;
    for (Selector& s : onRightAnswer) s.Fire();
    ManualHide();
  } else {
    for (Selector& s : onWrongAnswer) s.Fire();
    // Four steps back take the index from 4 to 0. The request stays open and its callback waits
    // for the next try.
    for (int i = 0; i < 4; ++i) EraseAnswer();
  }
}

engine::Routine ParentalCheckManager::DelayedHide() {
  co_await BaseDelayedHide();
  // Taken before the call, so that the callback runs once even if it asks the gate again.
  bool pass = _rightAnswer;
  if (_type == TypeCheck::Datas) {
    ControlCheck_Datas cb = std::move(_cb_d);
    std::vector<std::any> datas = std::move(_datas);
    // A moved-from std::function has an unspecified content, so it is emptied explicitly.
    _cb_d = nullptr;
    // Calling an empty std::function would throw.
    if (cb) cb(pass, datas);
  } else if (_type == TypeCheck::Simple) {
    ControlCheck cb = std::move(_cb);
    _cb = nullptr;
    if (cb) cb(pass);
  }
}

// Drops the callbacks without calling them, so a request cut short by disabling the component gets
// no answer from here. A second run changes nothing, which matters as both OnDisable and
// WaitHiddenThenReset call it.
void ParentalCheckManager::ResetGate() {
  _type = TypeCheck::None;
  for (int i = 0; i < 4; ++i) {
    _answers[static_cast<size_t>(i)].value = 0;
    ShowSlot(i, false);
  }
  _answersIndex = 0;
  _cb_d = nullptr;
  _datas.clear();
  _cb = nullptr;
}

}  // namespace vardeno::tools
