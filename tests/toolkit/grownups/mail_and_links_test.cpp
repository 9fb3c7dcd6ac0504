// The feedback mail's address, links, the switch that turns them off, and the pop-up base's
// pause of touch.
#include <gtest/gtest.h>

#include "tests/toolkit/grownups/grownups_fixture.h"
#include "toolkit/grownups/links.h"
#include "toolkit/grownups/outward.h"
#include "toolkit/grownups/panel_kit.h"

using namespace vardeno::tools;

namespace {

// These tests cover the ways out of the app, mail and links, and the pop-ups that stand in front
// of them. Address escaping is checked as plain functions without an engine. The rest runs on the
// fixture: a tap on a button raises the parental gate, a typed year or the back key settles it,
// and the null device's openedUrls shows what was opened and when. Later tests follow the touch
// pause that open pop-ups share, and the scaling chosen when a pop-up is built.
TEST(MailEscapeTest, EveryPartOfTheAddressIsEscaped) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // Escaping works on UTF-8 bytes, so "ë" becomes the two escapes %C3%AB. A space becomes %20 and
  // a real plus %2B, so the two cannot be confused; the marks - _ . * stay as they are.
  const Case cases[] = {
      {"Bug Android", "Bug%20Android"},
      {"a&b?c=d", "a%26b%3Fc%3Dd"},
      {"two\nlines", "two%0Alines"},
      {"1+1", "1%2B1"},
      {"Noël ça", "No%C3%ABl%20%C3%A7a"},
      {"مرحبا", "%D9%85%D8%B1%D8%AD%D8%A8%D8%A7"},
      {"safe-_.*", "safe-_.*"},
      {"100%", "100%25"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeFormValue(c.text), c.escaped) << c.text;
  // The @ stays while the text on both sides of it is escaped. The ? and & inside the address
  // become %3F and %26, so they cannot begin a query or add a field of their own.
  EXPECT_EQ(MailToAddress("help desk&x?subject=hi@exa mple.org", "Bug Android", "a b\nc"),
            "mailto:help%20desk%26x%3Fsubject%3Dhi@exa%20mple.org?subject=Bug%20Android&body=a%20b%0Ac");
  // An empty subject and body keep their keys with nothing after the equals sign.
  EXPECT_EQ(MailToAddress("équipe@brookmère.example", "", ""),
            "mailto:%C3%A9quipe@brookm%C3%A8re.example?subject=&body=");
}

class MailAndLinksTest : public testsupport::GrownupsTest {
 protected:
  engine::GameObject* Canvas() {
    auto* canvas = engine::GameObject::Create("Game canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    return canvas;
  }
  // Positions are offsets from the canvas centre. At -300 and 300, buttons 200 wide span -400 to
  // -200 and 200 to 400, so a tap on one cannot land on the other.
  engine::Button* ButtonAt(engine::GameObject* canvas, engine::Vector2 at) {
    return panel::MakeButton("Button", &canvas->transform(), {0.5f, 0.5f}, at, {200, 100}, panel::ACCENT, "b");
  }
  // Expects the gate to be open already. In 2025 the year 1980 gives 45, inside the accepted
  // range.
  void PassGate() {
    TypeYear(ParentalCheckManager::Instance(), "1980");
    Settle();
  }
};

TEST_F(MailAndLinksTest, TheMailOpensAfterThePassedGateWithItsBodyComposedAtWakeUp) {
  device()->model = "Tablet 7";
  device()->operatingSystem = "Null OS 2";
  engine::Button* button = ButtonAt(Canvas(), {0, 0});
  // The object is switched off before the component is added, so that SendMail wakes with its
  // address already set. The device's model and system must be set by then too, because the body
  // is composed at that moment.
  button->gameObject().SetActive(false);
  auto* mail = button->gameObject().AddComponent<SendMail>();
  mail->email = "support@example.org";
  button->gameObject().SetActive(true);
  std::string dashes(74, '-');
  EXPECT_EQ(mail->infos,
            "[Write your message above this line]\n" + dashes + "\nDevice = Tablet 7\nOS = Null OS 2\n");
  Tap(&button->gameObject());
  EXPECT_TRUE(device()->openedUrls.empty()) << "nothing opens before the gate";
  // Back answers the gate with false. The request is then over, so the next tap has to ask again
  // from the start.
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_TRUE(device()->openedUrls.empty()) << "a closed gate opens nothing";
  Tap(&button->gameObject());
  PassGate();
  ASSERT_EQ(device()->openedUrls.size(), 1u);
  const std::string& url = device()->openedUrls[0];
  // rfind with position 0 can match only at the start, so this is a "begins with" check.
  EXPECT_EQ(url.rfind("mailto:support@example.org?subject=Bug%20Android&body=%5BWrite%20your%20message", 0), 0u) << url;
  EXPECT_NE(url.find("%0ADevice%20%3D%20Tablet%207%0AOS%20%3D%20Null%20OS%202%0A"), std::string::npos) << url;
  // Form encoding often writes a space as a plus, which a mail program may show as it stands, so
  // neither a plus nor a raw space may appear.
  EXPECT_EQ(url.find('+'), std::string::npos);
  EXPECT_EQ(url.find(' '), std::string::npos);
}

TEST_F(MailAndLinksTest, TheWritingLineComesFromTheTableWhenACategoryIsSet) {
  // The language is set before the object wakes, since the line is looked up then.
  device()->language = engine::ESystemLanguage::French;
  auto* g = engine::GameObject::Create("Mail");
  g->SetActive(false);
  auto* mail = g->AddComponent<SendMail>();
  TranslationAsset* table = TranslationAsset::LoadShipped();
  ASSERT_NE(table, nullptr);
  int category = table->CategoryIndex("Mail");
  // Both indices are looked up by name, so the test keeps working when rows of the table move.
  mail->writingInstructions = {table, category, "Mail", table->EntryIndex(category, "WritingInstructions"), ""};
  g->SetActive(true);
  EXPECT_EQ(mail->writingMessage, "[Écrivez votre message au-dessus de cette ligne]");
}

TEST_F(MailAndLinksTest, LinksOpenAfterTheGateOrAtOnceWithoutItAndNeverWhenTurnedOff) {
  engine::GameObject* canvas = Canvas();
  engine::Button* gated = ButtonAt(canvas, {-300, 0});
  gated->gameObject().AddComponent<LaunchLink>()->link = "https://example.org/a";
  engine::Button* free = ButtonAt(canvas, {300, 0});
  auto* direct = free->gameObject().AddComponent<LaunchLink>();
  direct->link = "https://example.org/b";
  direct->useParentalControl = false;
  Tap(&free->gameObject());
  // The address is there right after the tap: with useParentalControl off, no gate comes between.
  EXPECT_EQ(device()->openedUrls, std::vector<std::string>{"https://example.org/b"});
  Tap(&gated->gameObject());
  // Still one address: the gated link is waiting for its answer.
  EXPECT_EQ(device()->openedUrls.size(), 1u);
  PassGate();
  EXPECT_EQ(device()->openedUrls.back(), "https://example.org/a");

  DialogBox_StringData data;
  data.text = "https://example.org/from-dialog";
  // The dialog's data replaces the address given above, so a later tap opens "from-dialog" instead
  // of "b".
  direct->OnInit(&data);
  Outward::SetLinksEnabled(false);
  Tap(&free->gameObject());
  Tap(&gated->gameObject());
  PassGate();
  // The two are the earlier "b" and "a"; neither the direct tap nor the gated one followed by a
  // right year added a third.
  EXPECT_EQ(device()->openedUrls.size(), 2u) << "links turned off open nothing";
  Outward::SetLinksEnabled(true);
  Tap(&free->gameObject());
  EXPECT_EQ(device()->openedUrls.back(), "https://example.org/from-dialog");
}

TEST_F(MailAndLinksTest, ThePopUpsPauseTouchFromTheFirstShownToTheLastHidden) {
  ParentalCheckManager* gate = ParentalCheckManager::Instance();
  InfoMenu* menu = InfoMenu::Instance();
  ASSERT_NE(menu->panel.Get(), nullptr);
  EXPECT_FALSE(PopUpCore::TouchPaused());
  // DisplayNow shows the menu without asking the gate, unlike Display in the next test.
  menu->DisplayNow();
  gate->NewControl([](bool) {});
  EXPECT_TRUE(PopUpCore::TouchPaused());
  PressKey(engine::EKeyCode::Escape);  // the gate, shown last, closes first
  Settle();
  EXPECT_FALSE(gate->IsShown());
  EXPECT_TRUE(menu->IsShown());
  // One of two pop-ups has closed. Touch must stay paused until the menu goes as well, so closing
  // a pop-up cannot simply clear the pause.
  EXPECT_TRUE(PopUpCore::TouchPaused());
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_FALSE(menu->IsShown());
  EXPECT_FALSE(PopUpCore::TouchPaused());
  // The gate's canvas is above every other pop-up's.
  EXPECT_EQ(gate->GetComponent<engine::Canvas>()->sortingOrder, 32767);
  // Ten below the gate, so the gate covers the menu when both are open.
  EXPECT_EQ(menu->GetComponent<engine::Canvas>()->sortingOrder, 32757);
}

TEST_F(MailAndLinksTest, TheInformationMenuOpensOnlyThroughTheGate) {
  InfoMenu* menu = InfoMenu::Instance();
  menu->Display();
  Frames(1);
  // Display has only raised the gate so far; the menu waits for the right year.
  EXPECT_FALSE(menu->IsShown());
  PassGate();
  EXPECT_TRUE(menu->IsShown());
}

}  // namespace

#include "toolkit/grownups/logo.h"

namespace {

class PopUpScalerTest : public testsupport::GrownupsTest {};

TEST_F(PopUpScalerTest, APopUpInAPortraitWindowMatchesWidthAndInALandscapeOneHeight) {
  struct Case {
    int width, height;
    float match;
  };
  // 720 by 1280 is taller than wide and gives 0, which matches width; 1280 by 720 gives 1, which
  // matches height.
  for (const Case& c : {Case{720, 1280, 0.0f}, Case{1280, 720, 1.0f}}) {
    // The reset drops the singletons of the previous pass, so Instance() builds new ones. The
    // resolution has to be set before that, because the match is taken from the window's shape.
    engine::Engine::Instance().Reset();
    engine::Screen::SetResolution(c.width, c.height);
    EXPECT_EQ(InfoMenu::Instance()->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, c.match) << c.width;
    EXPECT_EQ(LogoItem::Instance()->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, c.match) << c.width;
    EXPECT_EQ(InfoMenu::Instance()->gameObject().name, "[SINGLETON]InfoMenu<InfoMenu>");
  }
}

}  // namespace
