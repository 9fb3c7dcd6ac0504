#pragma once
// Asking grown-ups, now and then, to rate the app. Counters of play days, runs and finished
// games (RateMe_Linker) decide when the request shows; the rating pop-up (RateMeStore) asks,
// passes the gate, takes one to five stars, and sends low marks to the feedback mail and high
// marks to the store's in-app review, tried at most three times in any 365 days.
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/device/device.h"
#include "toolkit/grownups/popup_base.h"

namespace vardeno::tools {

class RateMeStore : public PopUpBase<RateMeStore> {
  ENGINE_COMPONENT(RateMeStore)
 public:
  enum class WaitPopUp { FIRST = 0, DELAYED = 1, NEVER = 2 };
  static constexpr const char* COUNT_NAME = "it";
  static constexpr int AVOID_SHOW_AFTER = 3;
  static constexpr int FOR_MONTH = 12;
  static constexpr const char* RATE_ME_STATUS = "shown";
  static constexpr const char* DELAY_DATE = "delay";
  static constexpr const char* FIRST_LAUNCH = "launch";

  struct Print {
    std::string name;
    bool printed = false;
    int dayOfYear = 0;
    int year = 0;
    std::string ToString() const;
  };

  engine::Ref<engine::GameObject> requesterPanel, mailPanel, rateMePanel;
  engine::Ref<engine::Button> rateMeNow, remindMeLater, sendMail, validate;
  std::vector<engine::Ref<engine::GameObject>> stars;
  int contactStars = 3;
  int state = 0;
  std::vector<Print> prints;
  int clicked = -1;

  int OffsetCanvas() const override { return 9; }
  void Init() override;
  void Hide() override;

  // Unless NEVER: the pop-up with its request.
  void RequestRateMe();
  // Unless NEVER: the gate (nothing when it is busy), then on a pass the stars.
  void AskRateMe();
  void AskRateMe_NoControl();
  WaitPopUp State() const { return static_cast<WaitPopUp>(state); }
  static void ResetStoredPreferences();

  void ButtonClicked(int index);
  void RateMeNow();
  void RemindMeLater();
  void Validate();
  void SendMailClicked();

  // A slot's stored keys.
  static std::string SlotName(int index);

 protected:
  void BuildPanel() override;

 private:
  void ShowOnly(engine::GameObject* shownPanel);
  // The first free slot (freeing one used more than 364 days ago); -1 when none.
  int TakeFreeSlot();
  void StoreSlot(int index);
  engine::Routine StoreReview();
};

class RateMe_Linker : public MonoSingleton<RateMe_Linker> {
  ENGINE_COMPONENT(RateMe_Linker)
 public:
  static constexpr const char* COUNT_STATE = "countState";
  static constexpr const char* LAST_DAY = "lastDayPlayed";
  int gameFinished = 3, sessionPlayed = 3, daysPassed = 2;
  int delayedGameFinished = 3, delayedSessionPlayed = 3, delayedDaysPassed = 2;
  bool countSessionPerDay = true, countGamePerDay = true;
  int _countGame = 0, _countDays = 0, _countSession = 0;

  // Once per run, when made: counts the run (and a new day) and checks the thresholds.
  void Init() override;
  virtual bool HaveLinker() const;
  virtual std::string GoogleLink() const;
  virtual std::string AppleLink() const;
  // One finished game.
  virtual void AddGame();
  // A subclass may veto the request.
  virtual bool CallerCheck() const { return true; }

 private:
  void StoreCounters();
  void CheckThresholds();
};

class RateMeCaller : public engine::Component {
  ENGINE_COMPONENT(RateMeCaller)
  bool withControl = true;
  // Once, when first active: without store links the button goes; otherwise it asks.
  void Awake() override;
};

class RequestRateMeBySessionCount : public engine::Component {
  ENGINE_COMPONENT(RequestRateMeBySessionCount)
  static constexpr const char* COUNTER = "rateme";
  int sessionCountBeforeRequest = 3;
  // Once, when first active: counts, or asks once the count is reached.
  void Awake() override;
};

}  // namespace vardeno::tools
