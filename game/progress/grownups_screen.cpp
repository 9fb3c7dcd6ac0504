/*
 * Puts a settings screen together in code and keeps it in step with the stored settings. Open asks
 * the parental gate, and a pass leads through OpenWithoutGate to Display on the screen's
 * singleton, which hides leftovers of the last visit and calls Refresh. BuildPanel makes the
 * widgets and keeps references to them, Init hangs the delete-progress handlers on those, and
 * Refresh repaints highlights, switches and the right-to-left mirroring after each change.
 * Deleting progress ends in the progressDeleted event, through which the menu learns to rebuild.
 * The last functions register two scenes that show the screen and install the start-up hooks.
 */
#include "game/progress/grownups_screen.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "game/progress/grown_ups_entry.h"
#include "game/progress/grownups_children.h"
#include "game/progress/player_save.h"
#include "toolkit/grownups/comfort_settings.h"
#include "toolkit/grownups/grownups_settings.h"
#include "toolkit/grownups/links.h"
#include "toolkit/grownups/outward.h"
#include "toolkit/grownups/panel_kit.h"
#include "toolkit/grownups/parental_check_manager.h"
#include "toolkit/grownups/rate_me.h"
#include "toolkit/localisation/text_replacer.h"

namespace vardeno::brookmere {

using namespace vardeno::tools;
namespace panel = vardeno::tools::panel;
using engine::Vector2;

void UI_InfoHelper::DeleteSave() {
  // The wipe comes before the notice because listeners read the save: the menu's RebuildFromSave
  // draws its islands from the statuses stored there.
  data::PlayerSave::WipeAndReset();
  progressDeleted().Invoke();
}

engine::Event<>& UI_InfoHelper::progressDeleted() {
  // Made on the first call and never freed, so a listener can still be removed however late in the
  // shutdown its owner goes.
  static auto* event = new engine::Event<>();
  return *event;
}

const std::vector<GrownUpsScreen::LanguageChoice>& GrownUpsScreen::Languages() {
  using L = engine::ESystemLanguage;
  // The order is shared with languageButtons: BuildPanel makes button i for entry i, and Refresh
  // colours button i by entry i. The fourteen entries fill rows of five, five and four.
  static const std::vector<LanguageChoice> languages = {
      {L::English, "English"}, {L::French, "Français"},  {L::German, "Deutsch"},    {L::Spanish, "Español"},
      {L::Italian, "Italiano"}, {L::Portuguese, "Português"}, {L::Dutch, "Nederlands"}, {L::Russian, "Русский"},
      {L::Turkish, "Türkçe"},  {L::Arabic, "العربية"},   {L::Hebrew, "עברית"},      {L::Japanese, "日本語"},
      {L::Hindi, "हिन्दी"},     {L::ChineseSimplified, "简体中文"},
  };
  return languages;
}

void GrownUpsScreen::Open() {
  ParentalCheckManager* gate = ParentalCheckManager::Instance();
  // A tap while the gate is busy is dropped, not queued, and without a gate the screen stays shut.
  if (!gate || gate->Busy()) return;
  // The callback captures nothing, so it does not matter whether the caller of Open still exists
  // when the answer comes. A failed check simply leaves things as they were.
  gate->NewControl([](bool pass) {
    if (pass) OpenWithoutGate();
  });
}

void GrownUpsScreen::OpenWithoutGate() {
  if (GrownUpsScreen* screen = Instance()) screen->Display();
}

namespace {

// A row's caption at the left of the right-hand column (at the right when the language reads
// right to left: the label's own alignment follows its text).
engine::Text* Caption(engine::Transform* parent, Vector2 at, const char* entry) {
  engine::RectTransform* r = panel::Rect(std::string("Caption ") + entry, parent, {0.5f, 0.5f}, at, {250, 56});
  // The text starts empty; the label is given its table category and entry instead of a fixed
  // wording, so captions can follow the language.
  engine::Text* t = panel::Label(&r->transform(), "", 26, panel::INK, "GrownUps", entry);
  t->alignment = engine::ETextAnchor::MiddleLeft;
  return t;
}

// A slider drawn as a track, its filled part and a knob; it follows its slider's value.
class SliderLook : public engine::Component {
  ENGINE_COMPONENT(SliderLook)
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::RectTransform> fill, knob;
  float width = 300;
  // Every frame after the updates: the fill and knob follow the value.
  void LateUpdate() override {
    if (!slider || !fill || !knob) return;
    // The normalized value runs from 0 to 1 whatever the slider's own range is, so it can scale
    // the width directly.
    float v = slider->normalizedValue();
    fill->sizeDelta = {width * v, fill->sizeDelta.y};
    // The fill is placed by its centre, so it has to move left as it shrinks to keep its left end
    // on the track's. With width 300 and v = 0.5 it is 150 wide and centred at -75, covering -150
    // to 0, and the knob stands at 0.
    fill->anchoredPosition = {-width * 0.5f + width * v * 0.5f, 0};
    knob->anchoredPosition = {-width * 0.5f + width * v, 0};
  }
};

engine::Slider* VolumeSlider(engine::Transform* parent, Vector2 at, EVolume volume) {
  const float width = 300;
  engine::RectTransform* track = panel::Rect("Volume", parent, {0.5f, 0.5f}, at, {width, 44});
  auto* hit = track->gameObject().AddComponent<engine::Image>();
  // This invisible image is 44 high and is what a finger hits. The bar, fill and knob drawn over
  // it are 14 or 38 high and have raycastTarget off, so they don't take the touch from it.
  hit->color = engine::Color(1, 1, 1, 0);
  engine::RectTransform* bar = panel::Rect("Track", &track->transform(), {0.5f, 0.5f}, {0, 0}, {width, 14});
  panel::Card(bar, panel::MUTED, 7)->raycastTarget = false;
  engine::RectTransform* fill = panel::Rect("Fill", &track->transform(), {0.5f, 0.5f}, {0, 0}, {width, 14});
  panel::Card(fill, panel::KEY, 7)->raycastTarget = false;
  engine::RectTransform* knob = panel::Rect("Knob", &track->transform(), {0.5f, 0.5f}, {0, 0}, {38, 38});
  panel::Card(knob, panel::ACCENT, 19)->raycastTarget = false;
  auto* slider = track->gameObject().AddComponent<engine::Slider>();
  slider->targetGraphic = hit;
  // Shows the stored volume without raising a change, so that building the screen writes nothing
  // back to the settings.
  slider->SetValueWithoutNotify(ComfortSettings::Volume(volume));
  slider->onValueChanged.Add([volume](float v) { ComfortSettings::SetVolume(volume, v); });
  auto* look = track->gameObject().AddComponent<SliderLook>();
  look->slider = slider;
  look->fill = fill;
  look->knob = knob;
  look->width = width;
  // Called once by hand so that the fill and knob match the value from the start; until then the
  // fill has its full width and the knob sits in the middle.
  look->LateUpdate();
  return slider;
}

}  // namespace

void GrownUpsScreen::BuildPanel() {
  // Fills the references that Init and Refresh use later. The order of creation matters: the
  // mirrored elements are collected once the ordinary ones exist, and the confirmation comes last
  // to lie on top.
  const GrownUpsSettings& settings = GrownUpsSettings::Get();
  engine::RectTransform* p = panel::Fill("Panel", &transform());
  panel = &p->gameObject();
  p->gameObject().AddComponent<engine::Image>()->color = engine::Color(0.93f, 0.96f, 1.0f, 1);
  engine::Transform* root = &p->transform();
  engine::RectTransform* title = panel::Rect("Title", root, {0.5f, 1}, {0, -56}, {800, 70});
  panel::Label(&title->transform(), "", 44, panel::INK, "GrownUps", "Title");
  engine::Button* back =
      panel::MakeButton("Back", root, {0, 1}, {120, -56}, {200, 70}, panel::MUTED, "", "GrownUps", "Back", 28);
  // Back gets no click handler here; it is handed to the list inherited from PopUpBase instead.
  buttonsQuit.emplace_back(back);

  // Left: the ways out, each behind the gate again, and delete progress.
  engine::RectTransform* left = panel::Rect("Outward", root, {0.5f, 0.5f}, {-330, -10}, {500, 510});
  panel::Card(left, panel::CARD, 30);
  engine::Button* mail =
      panel::MakeButton("Mail", &left->transform(), {0.5f, 0.5f}, {0, 180}, {400, 76}, panel::KEY, "", "GrownUps", "Mail");
  // Kept inactive while SendMail is added and filled in, so that the component first becomes
  // active with its address, platform and instructions already set.
  mail->gameObject().SetActive(false);
  auto* sender = mail->gameObject().AddComponent<SendMail>();
  sender->email = settings.supportEmail;
  sender->platform = engine::Device::Platform() == engine::EDevicePlatform::Android ? "Android" : "Desktop";
  // Without a translation table the mail keeps the component's default instructions.
  if (TranslationAsset* table = TranslationAsset::LoadShipped()) {
    int category = table->CategoryIndex("Mail");
    sender->writingInstructions = {table, category, "Mail", table->EntryIndex(category, "WritingInstructions"),
                                   "WritingInstructions"};
  }
  mail->gameObject().SetActive(true);
  engine::Button* rate =
      panel::MakeButton("Rate", &left->transform(), {0.5f, 0.5f}, {0, 90}, {400, 76}, panel::KEY, "", "GrownUps", "Rate");
  rate->gameObject().AddComponent<RateMeCaller>();
  engine::Button* web = panel::MakeButton("Website", &left->transform(), {0.5f, 0.5f}, {0, 0}, {400, 76}, panel::KEY, "",
                                          "GrownUps", "Website");
  web->gameObject().AddComponent<LaunchLink>()->link = settings.websiteUrl;
  engine::Button* privacy = panel::MakeButton("Privacy", &left->transform(), {0.5f, 0.5f}, {0, -90}, {400, 76},
                                              panel::KEY, "", "GrownUps", "Privacy");
  privacy->gameObject().AddComponent<LaunchLink>()->link = settings.privacyUrl;
  deleteButton = panel::MakeButton("DeleteProgress", &left->transform(), {0.5f, 0.5f}, {0, -190}, {400, 76},
                                   engine::Color(1.0f, 0.6f, 0.55f, 1), "", "GrownUps", "DeleteProgress");
  engine::RectTransform* notice = panel::Rect("Deleted", &left->transform(), {0.5f, 0.5f}, {0, -234}, {400, 26});
  deletedNotice = panel::Label(&notice->transform(), "", 20, panel::INK, "GrownUps", "Deleted");
  deletedNotice->gameObject().SetActive(false);

  // Right: comfort settings.
  engine::RectTransform* right = panel::Rect("Comfort", root, {0.5f, 0.5f}, {270, -10}, {660, 510});
  panel::Card(right, panel::CARD, 30);
  engine::Transform* r = &right->transform();
  Caption(r, {-185, 200}, "Language");
  const auto& languages = Languages();
  for (size_t i = 0; i < languages.size(); ++i) {
    // Five buttons to a row. Entry 7 (Russian) gets row 1, column 2, so x = -232 + 232 = 0 and y =
    // 148 - 56 = 92.
    int row = static_cast<int>(i) / 5, column = static_cast<int>(i) % 5;
    engine::Button* b = panel::MakeButton(std::string("Language ") + engine::SystemLanguageName(languages[i].language).data(),
                                          r, {0.5f, 0.5f}, {-232 + column * 116.0f, 148 - row * 56.0f}, {108, 50},
                                          panel::MUTED, languages[i].name, "", "", 20);
    // Copied to a local so that the handler holds the value itself and not the loop's index, which
    // is gone by the time of a click.
    engine::ESystemLanguage language = languages[i].language;
    b->onClick.Add([this, language] {
      ComfortSettings::ChooseLanguage(language);
      // Moves the highlight to the new language and flips the layout if the reading direction
      // changed.
      Refresh();
    });
    languageButtons.emplace_back(b);
  }
  const char* volumeEntries[] = {"Music", "Effects", "Voices"};
  // The index is also cast to EVolume, so the captions must stand in the order of that enum's
  // values. The rows land at y = -20, -74 and -128.
  for (int i = 0; i < 3; ++i) {
    float y = -20 - i * 54.0f;
    Caption(r, {-185, y}, volumeEntries[i]);
    volumes.emplace_back(VolumeSlider(r, {140, y}, static_cast<EVolume>(i)));
  }
  Caption(r, {-185, -182}, "ReducedMotion");
  // Made with no text and no table entry: Refresh writes "On" or "Off" on it. The links switch
  // below works the same way.
  reducedMotion = panel::MakeButton("ReducedMotion", r, {0.5f, 0.5f}, {140, -182}, {160, 48}, panel::MUTED, "", "", "", 24);
  reducedMotion->onClick.Add([this] {
    ComfortSettings::SetReducedMotion(!ComfortSettings::ReducedMotion());
    Refresh();
  });
  Caption(r, {-185, -232}, "Links");
  outwardLinks = panel::MakeButton("OutwardLinks", r, {0.5f, 0.5f}, {140, -232}, {160, 48}, panel::MUTED, "", "", "", 24);
  outwardLinks->onClick.Add([this] {
    Outward::SetLinksEnabled(!Outward::LinksEnabled());
    Refresh();
  });

  engine::RectTransform* version = panel::Rect("Version", root, {0.5f, 0}, {0, 30}, {400, 30});
  engine::Text* versionText = panel::Label(&version->transform(), "", 18, panel::INK, "GrownUps", "Version");
  versionText->gameObject().AddComponent<TextReplacer_Version>();
  BuildChildrenPage(root);

  // Remembers the places as built, for the panel's direct children and those of the comfort card.
  // The outward card needs no pass of its own, since everything in it is centred at x = 0 and
  // would not move.
  for (engine::Transform* container : {root, r})
    for (int i = 0; i < container->childCount(); ++i)
      if (auto* rt = container->GetChild(i)->gameObject().GetComponent<engine::RectTransform>();
          rt && rt->anchorMin.x == rt->anchorMax.x)  // stretched elements stay as they are
        _mirrored.push_back({rt, rt->anchoredPosition.x, rt->anchorMin.x});

  // The confirmation of delete progress, over everything else.
  engine::RectTransform* confirm = panel::Fill("Confirm", root);
  // Made after the mirrored list is gathered, so the confirmation keeps its layout in every
  // language.
  confirmPanel = &confirm->gameObject();
  confirm->gameObject().AddComponent<engine::Image>()->color = panel::SHADE;
  engine::RectTransform* card = panel::Rect("Card", &confirm->transform(), {0.5f, 0.5f}, {0, 0}, {640, 300});
  panel::Card(card, panel::CARD, 30);
  engine::RectTransform* question = panel::Rect("Question", &card->transform(), {0.5f, 1}, {0, -80}, {580, 100});
  panel::Label(&question->transform(), "", 30, panel::INK, "GrownUps", "DeleteConfirm");
  confirmDelete = panel::MakeButton("Delete", &card->transform(), {0.5f, 0}, {-150, 70}, {240, 76},
                                    engine::Color(1.0f, 0.6f, 0.55f, 1), "", "GrownUps", "Delete");
  keepProgress = panel::MakeButton("Keep", &card->transform(), {0.5f, 0}, {150, 70}, {240, 76}, panel::KEY, "",
                                   "GrownUps", "Keep");
  confirm->gameObject().SetActive(false);
}

void GrownUpsScreen::Init() {
  // The base initialises first; the handlers below are attached only to buttons that exist by
  // then.
  PopUpBase::Init();
  if (deleteButton)
    deleteButton->onClick.Add([this] {
      // The first button only asks the question. Nothing is wiped until confirmDelete is pressed.
      if (confirmPanel) confirmPanel->SetActive(true);
    });
  if (confirmDelete)
    confirmDelete->onClick.Add([this] {
      // The save is gone before the notice claims it. The notice then stays until the next Display
      // hides it.
      UI_InfoHelper::DeleteSave();
      if (confirmPanel) confirmPanel->SetActive(false);
      if (deletedNotice) deletedNotice->gameObject().SetActive(true);
    });
  if (keepProgress)
    keepProgress->onClick.Add([this] {
      if (confirmPanel) confirmPanel->SetActive(false);
    });
}

void GrownUpsScreen::Display() {
  PopUpBase::Display();
  // The screen object is reused, so a question left open or a notice from the last visit has to be
  // hidden again.
  if (confirmPanel) confirmPanel->SetActive(false);
  if (deletedNotice) deletedNotice->gameObject().SetActive(false);
  Refresh();
}

void GrownUpsScreen::Refresh() {
  TranslationAsset* table = TranslationAsset::LoadShipped();
  // With no translation table, English counts as active and the layout stays left to right.
  engine::ESystemLanguage active = table ? table->GetActiveLang() : engine::ESystemLanguage::English;
  const auto& languages = Languages();
  // Bounded by both lists, because the buttons exist only once BuildPanel has run.
  for (size_t i = 0; i < languageButtons.size() && i < languages.size(); ++i)
    if (auto* image = languageButtons[i]->GetComponent<engine::Image>())
      image->color = languages[i].language == active ? panel::ACCENT : panel::MUTED;
  auto onOff = [](engine::Button* b, bool on) {
    if (!b) return;
    if (auto* image = b->GetComponent<engine::Image>()) image->color = on ? panel::ACCENT : panel::MUTED;
    // The wording is looked up at each refresh, so the switches follow a change of language.
    if (auto* label = b->GetComponentInChildren<engine::Text>()) label->text = panel::Tr("GrownUps", on ? "On" : "Off");
  };
  bool rtl = active == engine::ESystemLanguage::Arabic || active == engine::ESystemLanguage::Hebrew;
  for (const Mirrored& m : _mirrored)
    if (m.rect) {
      // Computed from the stored place and not from the current one, so repeated refreshes don't
      // flip back and forth. Back, built at anchor 0 with x = 120, goes to anchor 1 with x = -120;
      // the outward card moves from -330 to 330.
      m.rect->anchoredPosition.x = rtl ? -m.x : m.x;
      float anchorX = rtl ? 1 - m.anchorX : m.anchorX;
      m.rect->SetAnchors({anchorX, m.rect->anchorMin.y}, {anchorX, m.rect->anchorMax.y});
    }
  onOff(reducedMotion.Get(), ComfortSettings::ReducedMotion());
  onOff(outwardLinks.Get(), Outward::LinksEnabled());
}

namespace {

// The screen's singleton is made once the scene is up, not while it is being built.
class ShowScreenOnStart : public engine::Component {
  ENGINE_COMPONENT(ShowScreenOnStart)
  bool throughGate = false;
  // Once, on the scene's first frame.
  void Start() override { throughGate ? GrownUpsScreen::Open() : GrownUpsScreen::OpenWithoutGate(); }
};

void BuildGrownUpsScene(bool throughGate) {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // The same colour as the screen's panel, so the backdrop doesn't change when the panel appears
  // or goes.
  camera->backgroundColor = engine::Color(0.93f, 0.96f, 1.0f, 1);
  // The flag is set right after the component is added, which is in time because it is read only
  // in Start.
  cameraObject->AddComponent<ShowScreenOnStart>()->throughGate = throughGate;
}

}  // namespace

void RegisterGrownUpsScene() {
  // Both scenes are registered together, so finding the first name means the second is there too,
  // and a repeated call does nothing.
  if (engine::SceneManager::IsRegistered("Grown-ups")) return;
  engine::SceneManager::Register("Grown-ups", [](engine::Scene&) { BuildGrownUpsScene(false); });
  engine::SceneManager::Register("Grown-ups Gate", [](engine::Scene&) { BuildGrownUpsScene(true); });
}

}  // namespace vardeno::brookmere

namespace vardeno::brookmere {

void StartGrownUps() {
  // The menu's entry reaches the screen through this handler, so it always passes the gate.
  data::GrownUpsEntry::SetHandler([] { GrownUpsScreen::Open(); });
  vardeno::tools::ComfortSettings::ApplyAtStart();
}

// Only the call to Instance matters here; its result is not used.
void StartRatingSchedule() { vardeno::tools::RateMe_Linker::Instance(); }

}  // namespace vardeno::brookmere
