/*
 * Counts runs, games and days played, and turns them into a rating request that can end in a mail,
 * the store's review or a reminder. The linker checks its counters at launch and after each game,
 * then has the pop-up show its request page. From there the parental gate leads to the stars, and
 * the mark picks the mail page or the review. Both classes share the stored status: the pop-up
 * writes it and the linker reads it to choose its thresholds. Review attempts spend dated slots
 * that are kept in the preferences.
 */
#include "toolkit/grownups/rate_me.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/device/in_app_review.h"
#include "engine/render/texture.h"
#include "toolkit/grownups/grownups_settings.h"
#include "toolkit/grownups/links.h"
#include "toolkit/grownups/outward.h"
#include "toolkit/grownups/panel_kit.h"
#include "toolkit/grownups/parental_check_manager.h"

namespace vardeno::tools {
namespace {

using engine::Preferences;

// The weak pointer lets all stars share one sprite while some image still holds it; once the last
// is gone, the next call draws it again.
std::shared_ptr<engine::Sprite> StarSprite() {
  static std::weak_ptr<engine::Sprite> made;
  if (auto s = made.lock()) return s;
  constexpr int SIZE = 96;
  auto t = std::make_shared<engine::Texture2D>(SIZE, SIZE);
  // Five points: inside when the point is within the star's radius at its angle.
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      float dx = x + 0.5f - SIZE / 2.0f, dy = y + 0.5f - SIZE / 2.0f;
      float r = std::hypot(dx, dy), a = std::atan2(dx, dy);
      // Position within one fifth of a turn, from 0 to 1, with 0 on a point. Adding 10 pi, five
      // whole turns, makes the angle positive for fmod without shifting the points.
      float sector = std::fmod(a + 10 * 3.14159265f, 2 * 3.14159265f / 5) / (2 * 3.14159265f / 5);
      // With a half size of 48 less a margin of 2, the points reach 46 pixels from the centre and
      // the notches about 19.
      float edge = 0.42f + 0.58f * std::fabs(sector - 0.5f) * 2;  // 1 at the points, 0.42 between
      float d = r - edge * (SIZE / 2.0f - 2);
      // Fades the outline over one pixel: half a pixel inside is opaque, on the edge gives 128,
      // half a pixel outside is clear.
      auto alpha = static_cast<uint8_t>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255));
      t->SetPixel32(x, y, engine::Color32(255, 255, 255, alpha));
    }
  t->Apply();
  auto sprite = engine::Sprite::Create(t, {0.5f, 0.5f}, 100);
  made = sprite;
  return sprite;
}

// Days between a slot's date and today, as the schedule counts them.
int DaysSince(const RateMeStore::Print& p, const engine::LocalDate& today) {
  // Each year counts as 365 days: from day 360 of one year to day 5 of the next is 365 + 5 - 360 =
  // 10.
  return (today.year - p.year) * 365 + today.dayOfYear - p.dayOfYear;
}

}  // namespace

std::string RateMeStore::Print::ToString() const {
  return name + " -> " +
         (printed ? "Printed : " + std::to_string(dayOfYear) + "/" + std::to_string(year) : std::string("Not Printed"));
}

std::string RateMeStore::SlotName(int index) { return std::string(COUNT_NAME) + "_" + std::to_string(index); }

void RateMeStore::BuildPanel() {
  engine::RectTransform* p = panel::Fill("Panel", &transform());
  panel = &p->gameObject();
  p->gameObject().AddComponent<engine::Image>()->color = panel::SHADE;
  engine::RectTransform* card = panel::Rect("Card", &p->transform(), {0.5f, 0.5f}, {0, 0}, {620, 420});
  panel::Card(card, panel::CARD, 36);
  // The pages fill the same card and would overlap, so one at a time may be active; ShowOnly and
  // Validate switch between them.
  auto page = [&](const char* name, const char* entry) {
    engine::RectTransform* r = panel::Fill(name, &card->transform());
    engine::RectTransform* title = panel::Rect("Title", &r->transform(), {0.5f, 1}, {0, -70}, {540, 80});
    panel::Label(&title->transform(), "", 34, panel::INK, "RateMe", entry);
    return r;
  };
  engine::RectTransform* request = page("Request", "Question");
  requesterPanel = &request->gameObject();
  rateMeNow = panel::MakeButton("RateNow", &request->transform(), {0.5f, 0.5f}, {0, -10}, {420, 84}, panel::ACCENT, "",
                                "RateMe", "RateNow");
  remindMeLater = panel::MakeButton("Later", &request->transform(), {0.5f, 0.5f}, {0, -120}, {420, 84}, panel::MUTED,
                                    "", "RateMe", "Later");
  engine::RectTransform* rate = page("Stars", "Stars");
  rateMePanel = &rate->gameObject();
  for (int i = 0; i < 5; ++i) {
    engine::RectTransform* star = panel::Rect("Star " + std::to_string(i), &rate->transform(), {0.5f, 0.5f},
                                              {(i - 2) * 104.0f, 10}, {96, 96});
    auto* empty = star->gameObject().AddComponent<engine::Image>();
    empty->sprite = StarSprite();
    empty->color = panel::MUTED;
    star->gameObject().AddComponent<engine::Button>()->targetGraphic = empty;
    engine::RectTransform* full = panel::Fill("StarFull", &star->transform());
    auto* fullImage = full->gameObject().AddComponent<engine::Image>();
    fullImage->sprite = StarSprite();
    fullImage->color = panel::ACCENT;
    // Lets touches through to the star's button, which the full image covers.
    fullImage->raycastTarget = false;
    stars.emplace_back(&star->gameObject());
  }
  validate = panel::MakeButton("Validate", &rate->transform(), {0.5f, 0.5f}, {0, -130}, {260, 84}, panel::ACCENT, "",
                               "RateMe", "Validate");
  engine::RectTransform* mail = page("Mail", "Contact");
  mailPanel = &mail->gameObject();
  sendMail = panel::MakeButton("SendMail", &mail->transform(), {0.5f, 0.5f}, {0, -40}, {420, 84}, panel::ACCENT, "",
                               "GrownUps", "Mail");
  // Inactive while the mail component is added, so that whatever it does on first becoming active
  // finds the address and subject already set.
  sendMail->gameObject().SetActive(false);
  auto* mailer = sendMail->gameObject().AddComponent<SendMail>();
  mailer->email = GrownUpsSettings::Get().supportEmail;
  mailer->subject = "Rating";
  sendMail->gameObject().SetActive(true);
  // Belongs to the card and not to a page, so it stays available on all three.
  engine::Button* close =
      panel::MakeButton("Close", &card->transform(), {1, 1}, {-20, -20}, {64, 64}, panel::MUTED, "✕", "", "", 30);
  buttonsQuit.emplace_back(close);
}

void RateMeStore::Init() {
  // Must come first: it builds the panel, and with it the buttons and stars linked below, and adds
  // the quit links.
  PopUpBase::Init();
  prints.clear();
  for (int i = 0; i < AVOID_SHOW_AFTER; ++i) {
    Print p;
    p.name = SlotName(i);
    p.printed = Preferences::GetInt(p.name + "_printed", 0) != 0;
    int date = Preferences::GetInt(p.name + "_date", 0);
    // Undoes the packing of StoreSlot: 2024045 gives year 2024 and day 45. A missing key gives 0
    // for both.
    p.year = date / 1000;
    p.dayOfYear = date % 1000;
    prints.push_back(p);
  }
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i])
      if (auto* b = stars[i]->GetComponentInChildren<engine::Button>(true))
        b->onClick.Add([this, i] { ButtonClicked(static_cast<int>(i)); });
  // Index -1 is below the first star, so all the full images start hidden.
  ButtonClicked(-1);
  if (validate) validate->onClick.Add([this] { Validate(); });
  if (rateMeNow) rateMeNow->onClick.Add([this] { RateMeNow(); });
  if (remindMeLater) remindMeLater->onClick.Add([this] { RemindMeLater(); });
  if (sendMail) sendMail->onClick.Add([this] { SendMailClicked(); });
  state = Preferences::GetInt(RATE_ME_STATUS, 0);
}

// Also switches the pages off, so whoever displays the pop-up again must pick one with ShowOnly.
// The base Init calls this too, which hides the freshly built pages.
void RateMeStore::Hide() {
  PopUpBase::Hide();
  for (auto* p : {requesterPanel.Get(), mailPanel.Get(), rateMePanel.Get()})
    if (p) p->SetActive(false);
}

void RateMeStore::ShowOnly(engine::GameObject* shownPanel) {
  for (auto* p : {requesterPanel.Get(), mailPanel.Get(), rateMePanel.Get()})
    if (p) p->SetActive(p == shownPanel);
}

void RateMeStore::RequestRateMe() {
  if (State() == WaitPopUp::NEVER) return;
  Display();
  ShowOnly(requesterPanel.Get());
}

// The state is checked before the gate, so a grown-up is not put through the check for a request
// that would not show.
void RateMeStore::AskRateMe() {
  if (State() == WaitPopUp::NEVER) return;
  ParentalCheckManager* gate = ParentalCheckManager::Instance();
  if (!gate || gate->Busy()) return;
  gate->NewControl([this](bool pass) {
    if (pass) AskRateMe_NoControl();
  });
}

// Looks at neither the stored state nor the gate; callers that need those checks go through
// AskRateMe.
void RateMeStore::AskRateMe_NoControl() {
  Display();
  ShowOnly(rateMePanel.Get());
}

// The review slots are left alone, so their yearly limit outlasts this reset.
void RateMeStore::ResetStoredPreferences() {
  Preferences::DeleteKey(RATE_ME_STATUS);
  Preferences::DeleteKey(DELAY_DATE);
}

// Lights the stars up to and including the index: 2 lights the first three. The lit image is found
// by "Full" in its object's name, so renaming that child breaks the display.
void RateMeStore::ButtonClicked(int index) {
  clicked = index;
  for (size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    for (engine::Image* image : stars[i]->GetComponentsInChildren<engine::Image>(true))
      if (image->gameObject().name.find("Full") != std::string::npos) {
        image->gameObject().SetActive(clicked >= static_cast<int>(i));
        break;
      }
  }
}

void RateMeStore::RateMeNow() {
  ManualHide();
  AskRateMe();
}

void RateMeStore::RemindMeLater() {
  ManualHide();
  // Memory and storage change together, because the linker reads only the stored value. From now
  // on it compares its counters with the delayed thresholds.
  state = static_cast<int>(WaitPopUp::DELAYED);
  Preferences::SetInt(RATE_ME_STATUS, 1);
  Preferences::SetInt(DELAY_DATE, engine::Device::Today().Packed());
  Preferences::Save();
}

void RateMeStore::Validate() {
  // The index starts at 0, so with contactStars at 3 one to three stars (0 to 2) lead to the mail
  // page, and four or five (3 and 4) to the review.
  if (clicked < contactStars) {
    if (rateMePanel) rateMePanel->SetActive(false);
    if (mailPanel) mailPanel->SetActive(true);
  } else {
    StartRoutine(StoreReview());
  }
}

void RateMeStore::SendMailClicked() { ManualHide(); }

// Does not mark the slot as used; the caller must do so, or the next call returns the same one.
int RateMeStore::TakeFreeSlot() {
  engine::LocalDate today = engine::Device::Today();
  for (size_t i = 0; i < prints.size(); ++i) {
    Print& p = prints[i];
    engine::Log::Info(p.ToString());
    if (!p.printed) return static_cast<int>(i);
    // A slot used on day 100 is still held on day 99 of the next year (364) and comes free on day
    // 100 (365).
    if (DaysSince(p, today) > 364) {
      p.printed = false;
      StoreSlot(static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The index must be a valid slot. The date is packed as year * 1000 + day, so day 45 of 2024
// becomes 2024045; a free slot stores 0.
void RateMeStore::StoreSlot(int index) {
  const Print& p = prints[static_cast<size_t>(index)];
  Preferences::SetInt(p.name + "_printed", p.printed ? 1 : 0);
  Preferences::SetInt(p.name + "_date", p.printed ? p.year * 1000 + p.dayOfYear : 0);
  Preferences::Save();
}

engine::Routine RateMeStore::StoreReview() {
  ManualHide();
  auto use = [this](int slot) {
    engine::LocalDate today = engine::Device::Today();
    Print& p = prints[static_cast<size_t>(slot)];
    p.printed = true;
    p.year = today.year;
    p.dayOfYear = today.dayOfYear;
    StoreSlot(slot);
  };
  int slot = TakeFreeSlot();
  // With all slots spent, the store page opens in place of the in-app review, if the linker allows
  // it. The state is left unchanged.
  if (slot < 0) {
    RateMe_Linker* linker = RateMe_Linker::Instance();
    if (linker && linker->HaveLinker()) Outward::Open(linker->GoogleLink());
    co_return;
  }
  // Spent before the request starts, so an attempt cut short still counts towards the limit.
  use(slot);
  auto request = engine::InAppReview::Get().RequestReviewFlow();
  // Capturing by reference works because the local lives in the routine's frame across the wait.
  co_await engine::WaitUntil{[&request] { return request->isDone; }};
  engine::EReviewErrorCode error = request->error;
  if (error == engine::EReviewErrorCode::NoError) {
    auto launch = engine::InAppReview::Get().LaunchReviewFlow(request->info);
    co_await engine::WaitUntil{[&launch] { return launch->isDone; }};
    error = launch->error;
  }
  if (error == engine::EReviewErrorCode::NoError) {
    // Set only when both steps end without error; after a failure the request may come back.
    state = static_cast<int>(WaitPopUp::NEVER);
    Preferences::SetInt(RATE_ME_STATUS, state);
    Preferences::Save();
    co_return;
  }
  // A failure spends a second slot if one is free: starting from three free slots, one failed
  // attempt leaves one.
  if (int further = TakeFreeSlot(); further >= 0) use(further);
  engine::Log::Error("RateMe: the in-app review failed with error code " + std::to_string(static_cast<int>(error)));
}

void RateMe_Linker::Init() {
  engine::DontDestroyOnLoad(&gameObject());
  int packed = Preferences::GetInt(COUNT_STATE, 0);
  // The counters share one integer, days * 10000 + runs * 100 + games: 20305 is 2 days, 3 runs and
  // 5 games.
  _countGame = packed % 100;
  _countSession = (packed % 10000) / 100;
  _countDays = packed / 10000;
  int last = Preferences::GetInt(LAST_DAY, -1);
  int today = engine::Device::Today().dayOfYear;
  // Days count when the app is started on a new date, so a week's gap adds one. The first launch
  // stores its date and stays at 0.
  if (last != today) {
    // With these flags on, the run and game thresholds must be met within a single day, while the
    // days keep adding up.
    if (countSessionPerDay) _countSession = 0;
    if (countGamePerDay) _countGame = 0;
    _countDays = last < 0 ? 0 : _countDays + 1;
    Preferences::SetInt(LAST_DAY, today);
  }
  // Comes after the reset, so this run is the first of a new day.
  _countSession += 1;
  StoreCounters();
  Preferences::Save();
  // Stays last, because it may destroy this component.
  CheckThresholds();
}

bool RateMe_Linker::HaveLinker() const { return GrownUpsSettings::Get().useRateMe; }
std::string RateMe_Linker::GoogleLink() const { return GrownUpsSettings::Get().googleLink; }
std::string RateMe_Linker::AppleLink() const { return GrownUpsSettings::Get().appleLink; }

void RateMe_Linker::AddGame() {
  _countGame += 1;
  StoreCounters();
  CheckThresholds();
}

void RateMe_Linker::StoreCounters() {
  // The packing keeps each of runs and games below 100.
  _countGame = std::min(_countGame, 99);
  _countSession = std::min(_countSession, 99);
  Preferences::SetInt(COUNT_STATE, _countDays * 10000 + _countSession * 100 + _countGame);
}

void RateMe_Linker::CheckThresholds() {
  // A veto leaves the counters as they are, so the next check can still raise the request.
  if (!CallerCheck()) return;
  // The pop-up is built only when it is to show: counting the run at launch must not build it.
  // Its state is always stored as soon as it changes.
  int games, days, runs;
  switch (static_cast<RateMeStore::WaitPopUp>(Preferences::GetInt(RateMeStore::RATE_ME_STATUS, 0))) {
    case RateMeStore::WaitPopUp::FIRST:
      games = gameFinished, days = daysPassed, runs = sessionPlayed;
      break;
    case RateMeStore::WaitPopUp::DELAYED:
      games = delayedGameFinished, days = delayedDaysPassed, runs = delayedSessionPlayed;
      break;
    default:
      // After NEVER there is nothing left to count for, so the linker removes itself.
      engine::Destroy(this);
      return;
  }
  if (_countGame >= games && _countDays >= days && _countSession >= runs) {
    // Cleared before asking, so that the delayed thresholds count from this request and not from
    // the first launch.
    _countGame = _countDays = _countSession = 0;
    StoreCounters();
    if (RateMeStore* store = RateMeStore::Instance()) store->RequestRateMe();
  }
}

void RateMeCaller::Awake() {
  RateMe_Linker* linker = RateMe_Linker::Instance();
  if (!linker || !linker->HaveLinker()) {
    engine::Destroy(&gameObject());
    return;
  }
  if (auto* b = GetComponent<engine::Button>())
    b->onClick.Add([this] {
      // The pop-up is looked up on the click, so placing this button does not build it.
      if (RateMeStore* store = RateMeStore::Instance()) withControl ? store->AskRateMe() : store->AskRateMe_NoControl();
    });
}

// With the default of 3, the first three activations count and the fourth asks. The counter then
// stays put, so later ones ask again until the state is NEVER.
void RequestRateMeBySessionCount::Awake() {
  int count = Preferences::GetInt(COUNTER, 0);
  if (count < sessionCountBeforeRequest) {
    Preferences::SetInt(COUNTER, count + 1);
  } else if (RateMeStore* store = RateMeStore::Instance()) {
    store->AskRateMe();
  }
}

}  // namespace vardeno::tools
