// The information menu's panel: write to us, rate the game, the web site and privacy pages.
#include "engine/device/device.h"
#include "toolkit/grownups/grownups_settings.h"
#include "toolkit/grownups/links.h"
#include "toolkit/grownups/panel_kit.h"

namespace vardeno::tools {

// Builds a shade over the whole parent and a card in its middle with a title, three rows and a
// close button. The addresses are copied into the row components here, so a later change of the
// settings does not reach a panel already built.
void InfoMenu::BuildPanel() {
  const GrownUpsSettings& settings = GrownUpsSettings::Get();
  engine::RectTransform* p = panel::Fill("Panel", &transform());
  panel = &p->gameObject();
  p->gameObject().AddComponent<engine::Image>()->color = panel::SHADE;
  engine::RectTransform* card = panel::Rect("Card", &p->transform(), {0.5f, 0.5f}, {0, 0}, {560, 520});
  panel::Card(card, panel::CARD, 36);
  engine::RectTransform* title = panel::Rect("Title", &card->transform(), {0.5f, 1}, {0, -56}, {480, 60});
  panel::Label(&title->transform(), "", 36, panel::INK, "GrownUps", "Info");
  struct Row {
    const char* name;
    const char* entry;
  };
  const Row rows[] = {{"Mail", "Mail"}, {"Website", "Website"}, {"Privacy", "Privacy"}};
  // Row centres fall at 120, 16 and -88: steps of 104 leave a gap of 20 between buttons 84 high.
  float y = 120;
  for (const Row& r : rows) {
    engine::Button* b = panel::MakeButton(r.name, &card->transform(), {0.5f, 0.5f}, {0, y}, {420, 84}, panel::KEY, "",
                                          "GrownUps", r.entry);
    y -= 104;
    // Wrapped in a string so that the characters are compared, not two pointers.
    if (std::string(r.name) == "Mail") {
      // Switched off while the mail component is filled in: SendMail::Awake runs when first active
      // and composes the body from writingInstructions, so these must be set before that.
      b->gameObject().SetActive(false);
      auto* mail = b->gameObject().AddComponent<SendMail>();
      mail->email = settings.supportEmail;
      mail->platform = std::string(engine::Device::Platform() == engine::EDevicePlatform::Android ? "Android"
                                   : engine::Device::Platform() == engine::EDevicePlatform::IPhonePlayer ? "iPhone"
                                                                                                          : "Desktop");
      TranslationAsset* table = TranslationAsset::LoadShipped();
      if (table) {
        int category = table->CategoryIndex("Mail");
        mail->writingInstructions = {table, category, "Mail", table->EntryIndex(category, "WritingInstructions"),
                                     "WritingInstructions"};
      }
      b->gameObject().SetActive(true);
    } else {
      // Needs no such pause, since LaunchLink reads its link only when clicked.
      b->gameObject().AddComponent<LaunchLink>()->link =
          std::string(r.name) == "Website" ? settings.websiteUrl : settings.privacyUrl;
    }
  }
  engine::Button* close =
      panel::MakeButton("Close", &card->transform(), {1, 1}, {-20, -20}, {64, 64}, panel::MUTED, "✕", "", "", 30);
  buttonsQuit.emplace_back(close);
}

}  // namespace vardeno::tools
