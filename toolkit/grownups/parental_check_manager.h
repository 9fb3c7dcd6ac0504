#pragma once
// The parental gate: a pop-up that asks for a four-digit year of birth on a ten-key pad and
// lets a grown-up action go on only when the age worked out from it lies within yearRange
// (18 to 100 by default). Its caller is called back once: true after a right answer, false
// when the gate is closed without one. Wrong answers clear the digits; tries are unlimited.
#include <any>
#include <array>
#include <functional>
#include <vector>

#include "engine/ui/graphic.h"
#include "toolkit/framework/min_max_slider.h"
#include "toolkit/grownups/popup_base.h"

namespace vardeno::tools {

class ParentalCheckManager : public PopUpBase<ParentalCheckManager> {
  ENGINE_COMPONENT(ParentalCheckManager)
 public:
  using ControlCheck = std::function<void(bool pass)>;
  using ControlCheck_Datas = std::function<void(bool pass, const std::vector<std::any>& datas)>;
  enum class TypeCheck { None = 0, Simple = 1, Datas = 2 };
  struct AnswerButton {
    engine::Ref<engine::Text> number;
    engine::Ref<engine::GameObject> marker;
    int value = 0;
  };

  ControlCheck _cb;
  ControlCheck_Datas _cb_d;
  std::vector<std::any> _datas;
  engine::Ref<engine::GameObject> rootAnswers;
  engine::Ref<engine::GameObject> rootButtons;
  engine::Ref<engine::GameObject> buttonErase;
  std::array<AnswerButton, 4> _answers;
  MinMaxSlider yearRange{0, 150, 18, 100, false};
  TypeCheck _type = TypeCheck::None;
  int _answersIndex = 0;
  float delayCheck = 0.15f;
  std::vector<Selector> onWrongAnswer;
  std::vector<Selector> onRightAnswer;
  bool _rightAnswer = false;

  int OffsetCanvas() const override { return 0; }
  void Init() override;

  // Asks the question; ignored (the callback is never called) while a request is open.
  void NewControl(ControlCheck check);
  void NewControl(ControlCheck_Datas check, std::vector<std::any> datas);
  // What callers that start the gate themselves use: false when a request is already open.
  bool Busy() const { return _type != TypeCheck::None; }

  void AddAnswer(int digit);
  void EraseAnswer();
  void CheckAnswers();

  // Runs whenever the component is disabled: the gate goes back to idle.
  void OnDisable() override { ResetGate(); }

 protected:
  void BuildPanel() override;
  engine::Routine DelayedHide() override;

 private:
  void Control(TypeCheck type);
  void ResetGate();
  void ShowSlot(int index, bool digit);
  engine::Routine WaitHiddenThenReset();
  engine::Routine JudgeAfterDelay();
};

}  // namespace vardeno::tools
