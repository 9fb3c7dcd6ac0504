#pragma once
// The older, self-contained rating prompt: after enough launches it asks whether the child's
// grown-up enjoys the app; yes leads (through the gate) to the store page, no to a feedback
// page whose yes opens a mail (through the gate).
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vardeno::tools {

class RateMe : public engine::Component {
  ENGINE_COMPONENT(RateMe)
  enum class WaitPopUp { FIRST = 0, DELAYED = 1, NEVER = 2 };
  static constexpr const char* SHOWN = "shown";
  static constexpr const char* COUNTER = "rateme";

  std::string storePageGoogle;
  std::string storePageAmazon;  // kept for other stores; only the first is opened
  engine::Ref<engine::GameObject> container;
  int firstPopUp = 7;
  int delayedPopUp = 5;
  std::string emailAddress;
  std::string subject;
  std::string text;
  engine::Ref<engine::GameObject> feedback;
  engine::Ref<engine::GameObject> enjoy;

  // Once, on the first frame: shows the prompt when its launch count is reached, else counts.
  void Start() override;
  void StartRateMe();
  void DelayRateMe();
  // "yes", "no" or "quit", bound to the pages' buttons.
  void EnjoyResponse(const std::string& response);
  void FeedBackResponse(const std::string& response);

 private:
  void Close(WaitPopUp state);
};

}  // namespace vardeno::tools
