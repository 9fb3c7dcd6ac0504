// Dialog boxes built from their description, pooled, and clicked through taps.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "tests/toolkit/grownups/grownups_fixture.h"
#include "tests/toolkit/support/play_only_controller.h"
#include "toolkit/grownups/dialog_box.h"
#include "toolkit/grownups/links.h"
#include "toolkit/grownups/panel_kit.h"

using namespace vardeno::tools;

namespace {

// The tests show dialog boxes built from a description and follow each one from DialogBox::Show to
// the taps on its buttons. SetUp makes inactive templates and an empty box; a test then fills
// box->elements, shows the box, runs frames and inspects the pooled copy. Buttons can name an
// entry of the shared DialogBoxEventData default by its label, which decides what a tap does or
// which link is opened. The counting controller adds one to the same counter for each Play
// overload, so a test can tell how many triggers fired.
class CountingController : public testsupport::PlayOnlyController {
  ENGINE_COMPONENT(CountingController)
 public:
  int plays = 0;
  void Play() override { ++plays; }
  void Play(int) override { ++plays; }
  void Play(const std::string&) override { ++plays; }
};

class DialogBoxTest : public testsupport::GrownupsTest {
 protected:
  engine::GameObject* templates = nullptr;
  DialogBox* box = nullptr;
  CountingController* target = nullptr;

  void SetUp() override {
    // The base set-up has to come first: it installs input and the interface and sets the screen
    // size that the objects below are made for.
    GrownupsTest::SetUp();
    templates = engine::GameObject::Create("Templates");
    // Everything parented here is inactive in the hierarchy, so the templates neither show nor
    // take taps; the copies that tests look at become active on their own.
    templates->SetActive(false);
    // The box: a canvas with a card, a content area that stacks its children, and a way home.
    engine::GameObject* root = engine::GameObject::Create("Box", &templates->transform());
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    auto* t = root->AddComponent<DialogBoxTemplate>();
    // The name matters as well as the pointer: tests look buttons up as "Content/<label>", while
    // the built elements are read through contentTransform.
    engine::RectTransform* content = panel::Rect("Content", &root->transform(), {0.5f, 0.5f}, {0, 0}, {700, 500});
    content->gameObject().AddComponent<StackLayout>();
    t->contentTransform = content;
    root->AddComponent<ReturnHome>()->root = root;
    engine::RectTransform* text = panel::Rect("Text", &templates->transform(), {0.5f, 0.5f}, {0, 0}, {600, 60});
    panel::Label(&text->transform(), "", 28, panel::INK, "GrownUps", "Title");
    // These two defaults serve elements that name no template of their own; the link test
    // overrides the button one through buttonTemplate.
    t->defaultTextTemplate = &text->gameObject();
    t->defaultButtonTemplate = &panel::MakeButton("Button", &templates->transform(), {0.5f, 0.5f}, {0, 0}, {200, 80},
                                                  panel::KEY, "", "GrownUps", "Back")
                                    ->gameObject();
    box = engine::Resources::CreateInstance<DialogBox>();
    box->dialogBoxTemplate = root;
    target = engine::GameObject::Create("Target")->AddComponent<CountingController>();
  }

  // A non-empty id also turns sendData on. ButtonElement("Link", "site") refers to the entry
  // labelled "site" and sends it; ButtonElement("Close") has no id and sends nothing.
  std::shared_ptr<DialogBox::ButtonElement> ButtonElement(const std::string& label, const std::string& id = "") {
    auto b = std::make_shared<DialogBox::ButtonElement>();
    b->label = label;
    b->idData.value = id;
    b->sendData = !id.empty();
    return b;
  }
  // The pool is keyed by the description object, so showing the same box twice leads to the same
  // entry. Call it after Show.
  DialogBoxTemplate* Built() { return PooledDialogBox::Instance()->dialogBoxes[box].Get(); }
  // The path starts below the box's root, and neither the box nor the result of the search is
  // checked, so the box must be built and the child must exist.
  engine::GameObject* Find(const std::string& path) { return &Built()->transform().Find(path)->gameObject(); }
};

TEST_F(DialogBoxTest, AHorizontalGroupHoldsItsButtonsAndTheTextComesAfterItInTheContent) {
  engine::RectTransform* row = panel::Rect("Row", &templates->transform(), {0.5f, 0.5f}, {0, 0}, {600, 90});
  row->gameObject().AddComponent<StackLayout>()->horizontal = true;
  auto group = std::make_shared<DialogBox::HorizontalElement>();
  group->horizontalPrefab = &row->gameObject();
  // The group's buttons set no template, so they come from the default one, and each built object
  // takes its label as its name.
  group->elements = {ButtonElement("Yes"), ButtonElement("No")};
  auto text = std::make_shared<DialogBox::TextElement>();
  text->label = "Question";
  box->elements = {group, text};
  DialogBox::Show(box);
  Frames(1);
  // A fatal check, because every line after it dereferences the built box.
  ASSERT_NE(Built(), nullptr);
  EXPECT_TRUE(Built()->IsActive());
  engine::Transform& content = Built()->contentTransform->transform();
  ASSERT_EQ(content.childCount(), 2);
  // Child order follows the order of box->elements: the group is child 0 and the text child 1.
  engine::Transform* built = content.GetChild(0);
  EXPECT_EQ(built->childCount(), 2);
  EXPECT_EQ(built->GetChild(0)->gameObject().name, "Yes");
  EXPECT_EQ(built->GetChild(1)->gameObject().name, "No");
  EXPECT_EQ(content.GetChild(1)->gameObject().name, "Question");
  auto rect = [](engine::Transform* t) { return t->gameObject().GetComponent<engine::RectTransform>()->ScreenRect(); };
  // Child order alone would not show that the layouts ran, so the screen rectangles are compared
  // too. Screen y grows upwards here, so the group has the larger y.
  EXPECT_LT(rect(built->GetChild(0)).center().x, rect(built->GetChild(1)).center().x);
  EXPECT_GT(rect(built).center().y, rect(content.GetChild(1)).center().y) << "the text is laid out below the group";
  // The template's canvas was given no sorting order, so 1000 is set while the box is built or
  // shown.
  EXPECT_EQ(Built()->GetComponent<engine::Canvas>()->sortingOrder, 1000);
}

TEST_F(DialogBoxTest, AButtonWithoutDataClosesTheBoxAndOneWithSelectorDataFiresItsTriggersAndStaysOpen) {
  auto data = std::make_shared<DialogBox_SelectorData>();
  // This label is the key: the Fire button below finds the entry because its id is the same
  // string.
  data->label.value = "sparkle";
  Selector s;
  s.controller = target;
  s.selectedValues = {{"a", Selector::PlayType::Play}};
  data->triggers = {s};
  DialogBoxEventData::Default()->elements = {data};
  auto close = ButtonElement("Close");
  auto fire = ButtonElement("Fire", "sparkle");
  // The helper turned sendData on because the id is not empty. Turning it off shows that the id
  // alone is enough to fire the entry's triggers.
  fire->sendData = false;
  Selector own;
  own.controller = target;
  own.selectedValues = {{"b", Selector::PlayType::Play}};
  fire->events = {own};
  box->elements = {fire, close};
  DialogBox::Show(box);
  Frames(2);
  Tap(Find("Content/Fire"));
  // One play comes from value "a" in the shared entry and one from value "b" in the button's own
  // events.
  EXPECT_EQ(target->plays, 2) << "the data's trigger, then the element's own events";
  EXPECT_TRUE(Built()->IsActive());
  Tap(Find("Content/Close"));
  EXPECT_FALSE(Built()->IsActive());
}

TEST_F(DialogBoxTest, ABoxIsBuiltOnceShownOnceAtATimeAndTheBackKeyClosesIt) {
  box->elements = {ButtonElement("Close")};
  DialogBox::Show(box);
  Frames(1);
  // Kept to compare with the box found after closing and showing again; equal pointers mean that
  // the pool reused it.
  DialogBoxTemplate* first = Built();
  std::vector<std::string> warnings;
  // The sink writes into a local vector by reference, so it has to be removed before the test
  // ends. Other log levels are let through uncounted.
  int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
    if (e.level == engine::ELogLevel::Warning) warnings.push_back(e.message);
  });
  // The box is still open, so this call must log one warning and change nothing else.
  DialogBox::Show(box);
  engine::Log::RemoveSink(sink);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Multiple instance of the same dialogBox is not yet supported !\nExiting");
  // Back leaves the box in the pool but inactive, which is why the old pointer can still be read
  // on the next line.
  PressKey(engine::EKeyCode::Escape);
  EXPECT_FALSE(first->IsActive());
  DialogBox::Show(box);
  Frames(1);
  EXPECT_EQ(Built(), first) << "shown again, not built again";
  EXPECT_TRUE(first->IsActive());
  // Still one child: showing the box again did not add its Close button a second time.
  EXPECT_EQ(first->contentTransform->transform().childCount(), 1);
}

TEST_F(DialogBoxTest, ALinkBuiltWithStringDataOpensThatAddressAfterTheGate) {
  auto data = std::make_shared<DialogBox_StringData>();
  data->label.value = "site";
  data->text = "https://example.org/from-data";
  DialogBoxEventData::Default()->elements = {data};
  engine::GameObject* linkTemplate = &panel::MakeButton("LinkButton", &templates->transform(), {0.5f, 0.5f}, {0, 0},
                                                        {300, 80}, panel::KEY, "link")
                                          ->gameObject();
  // The template's address differs from the one in the data, so the checks below can tell which of
  // them was used.
  linkTemplate->AddComponent<LaunchLink>()->link = "https://example.org/editor";
  auto link = ButtonElement("Link", "site");
  // The default button has no LaunchLink, so this element brings its own template that does.
  link->buttonTemplate = linkTemplate;
  box->elements = {link};
  DialogBox::Show(box);
  Frames(1);
  // The address is replaced while the box is built, before any tap.
  EXPECT_EQ(Find("Content/Link")->GetComponent<LaunchLink>()->link, "https://example.org/from-data");
  Tap(Find("Content/Link"));
  EXPECT_TRUE(device()->openedUrls.empty());
  // The device is dated 2025, so 1984 gives an age of 41, which the gate accepts.
  TypeYear(ParentalCheckManager::Instance(), "1984");
  Settle();
  EXPECT_EQ(device()->openedUrls, std::vector<std::string>{"https://example.org/from-data"});
}

}  // namespace
