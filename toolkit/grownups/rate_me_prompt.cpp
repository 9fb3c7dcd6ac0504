/*
 * Shows a rating prompt after enough launches and leads its answers to the store page, a mail or a
 * later reminder. Start counts launches or opens the prompt, the response methods move between its
 * two pages, and Close stores the outcome. The keys "shown" and "rateme" are the same ones the
 * classes in rate_me.h use, so the status and the count are shared with them.
 */
#include "toolkit/grownups/rate_me_prompt.h"

#include "engine/core/storage.h"
#include "toolkit/grownups/outward.h"
#include "toolkit/grownups/parental_check_manager.h"
#include "toolkit/grownups/popup_base.h"

namespace vardeno::tools {

using engine::Preferences;

void RateMe::Start() {
  int shown = Preferences::GetInt(SHOWN, 0);
  int count = Preferences::GetInt(COUNTER, 0);
  if (shown == 2) return;
  // With the defaults, seven launches count from 0 to 7 and the eighth shows the prompt. Once
  // delayed, the count restarts at 1 and reaches 5 for the fifth launch after. An unknown status
  // shows it at once.
  bool show = (shown == 1 && count >= delayedPopUp) || (shown != 0 && shown != 1) || (shown == 0 && count >= firstPopUp);
  if (show) {
    StartRateMe();
  } else {
    Preferences::SetInt(COUNTER, count + 1);
    Preferences::Save();
  }
}

void RateMe::StartRateMe() {
  Preferences::SetInt(COUNTER, 1);
  if (container) container->SetActive(true);
  if (enjoy) enjoy->SetActive(true);
  if (feedback) feedback->SetActive(false);
  // The prompt is not in the set of displayed pop-ups, so it pauses touches itself; Close is the
  // counterpart.
  PopUpCore::PauseTouch();
}

void RateMe::DelayRateMe() { Close(WaitPopUp::DELAYED); }

void RateMe::EnjoyResponse(const std::string& response) {
  if (response == "quit") {
    DelayRateMe();
  } else if (response == "no") {
    if (enjoy) enjoy->SetActive(false);
    if (feedback) feedback->SetActive(true);
  } else if (response == "yes") {
    if (ParentalCheckManager* gate = ParentalCheckManager::Instance())
      gate->NewControl([this](bool pass) {
        if (!pass) return;  // the prompt stays on its page
        Outward::Open(storePageGoogle);
        Close(WaitPopUp::NEVER);
      });
  }
}

void RateMe::FeedBackResponse(const std::string& response) {
  if (response == "quit") {
    DelayRateMe();
  } else if (response == "no") {
    Close(WaitPopUp::NEVER);
  } else if (response == "yes") {
    if (ParentalCheckManager* gate = ParentalCheckManager::Instance())
      gate->NewControl([this](bool pass) {
        if (!pass) return;
        Outward::Open(MailToAddress(emailAddress, subject, text));
        Close(WaitPopUp::NEVER);
      });
  }
}

void RateMe::Close(WaitPopUp state) {
  Preferences::SetInt(SHOWN, static_cast<int>(state));
  PopUpCore::ResumeTouch();
  for (auto* g : {container.Get(), enjoy.Get(), feedback.Get()})
    if (g) g->SetActive(false);
  Preferences::Save();
}

}  // namespace vardeno::tools
