/*
 * Builds and runs the page where a grown-up adds, names and removes children's profiles and
 * switches hints on or off. BuildChildrenPage makes the widgets and ties the buttons to
 * ChildrenPage methods; these change Profiles or HintSwitch, and Refresh redraws the page from the
 * stored data. ShowOnly lets at most one of three overlays show: picture choice, naming or the
 * delete question. Renaming and deleting share _editing, the profile being worked on, or -1 for
 * none; it must be used before ShowOnly(nullptr) clears it.
 */
#include "game/progress/grownups_children.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/hint_switch.h"
#include "game/progress/profiles.h"
#include "game/tiles/templates/art_sprites.h"
#include "toolkit/grownups/panel_kit.h"

namespace vardeno::brookmere {

namespace panel = vardeno::tools::panel;
using data::Profiles;
using engine::Vector2;

namespace {

const Vector2 CENTRE{0.5f, 0.5f};
const engine::Color DANGER{1.0f, 0.6f, 0.55f, 1};
// The three key rows take these in order, 10 + 9 + 7 = 26, so this length and the row sizes must
// agree.
constexpr const char* LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void Show(engine::GameObject* g, bool shown) {
  if (g && g->activeSelf() != shown) g->SetActive(shown);
}
template <class T>
void Show(const engine::Ref<T>& c, bool shown) {
  if (c) Show(&c->gameObject(), shown);
}

// A shaded layer over the whole page with a card in its middle.
engine::RectTransform* Overlay(const char* name, engine::Transform* parent, Vector2 card) {
  engine::RectTransform* layer = panel::Fill(name, parent);
  layer->gameObject().AddComponent<engine::Image>()->color = panel::SHADE;
  engine::RectTransform* c = panel::Rect("Card", &layer->transform(), CENTRE, {0, 0}, card);
  panel::Card(c, panel::CARD, 30);
  layer->gameObject().SetActive(false);
  // Returns the card, where the content goes; ShowOnly reaches the shaded layer as the card's
  // parent.
  return c;
}

engine::Image* PictureImage(engine::Transform* parent, const char* name, Vector2 at, float size) {
  engine::RectTransform* r = panel::Rect(name, parent, CENTRE, at, {size, size});
  auto* image = r->gameObject().AddComponent<engine::Image>();
  image->preserveAspect = true;
  return image;
}

}  // namespace

// The component sits on the opening button, not on the page, so hiding the page does not switch it
// off. While page is still unset, Show does nothing.
void ChildrenPage::OnEnable() {
  Show(page.Get(), false);
  _editing = -1;
}

void ChildrenPage::Open() {
  Show(page.Get(), true);
  // Close hides only the page, so an overlay left open would come back with it; it is put away
  // here.
  ShowOnly(nullptr);
  Refresh();
}

void ChildrenPage::Close() { Show(page.Get(), false); }

void ChildrenPage::ShowOnly(engine::GameObject* overlay) {
  // The fields hold the cards, but it is the layer around a card that is switched, so that shade
  // and card go together. A null overlay matches none and hides all three.
  for (engine::GameObject* g : {chooser.Get(), keyboard.Get(), confirm.Get()})
    if (g) Show(g->parent(), g->parent() && g == overlay);
  if (!overlay) _editing = -1;
}

void ChildrenPage::Refresh() {
  if (hintsSwitch) {
    const bool on = data::HintSwitch::Enabled();
    if (auto* image = hintsSwitch->GetComponent<engine::Image>()) image->color = on ? panel::ACCENT : panel::MUTED;
    if (auto* label = hintsSwitch->GetComponentInChildren<engine::Text>())
      label->text = panel::Tr("GrownUps", on ? "On" : "Off");
  }
  const bool several = Profiles::Count() > 1;
  // Row i stands for profile i, so the rows must be pushed in profile order.
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const int32_t profile = static_cast<int32_t>(i);
    const bool exists = Profiles::Exists(profile);
    Show(row.filled.Get(), exists);
    Show(row.add, !exists);
    if (!exists) continue;
    if (row.picture) row.picture->sprite = art::GetSprite(Profiles::PictureArtOf(profile));
    if (row.name) row.name->text = Profiles::NameOf(profile).empty() ? "-" : Profiles::NameOf(profile);
    // The last child keeps a profile: there is always a save to play with.
    Show(row.remove, several);
  }
}

void ChildrenPage::StartAdd() {
  if (Profiles::Count() >= Profiles::PROFILE_COUNT) return;
  // Button p stands for picture p, as both follow the order of Profiles::Pictures(). A picture
  // that a profile already has is hidden, so two children are not offered the same one.
  for (size_t p = 0; p < pictureChoices.size(); ++p) {
    bool taken = false;
    for (int32_t q = 0; q < Profiles::PROFILE_COUNT; ++q) taken = taken || Profiles::PictureOf(q) == static_cast<int32_t>(p);
    Show(pictureChoices[p], !taken);
  }
  ShowOnly(chooser.Get());
}

void ChildrenPage::ChoosePicture(int32_t picture) {
  // The row whose button was pressed plays no part: the new profile's number comes from Add. A
  // negative number means there is nothing to name, and the chooser just closes.
  const int32_t profile = Profiles::Add(picture);
  Refresh();
  if (profile < 0) return ShowOnly(nullptr);
  // A new child is named straight away (or left without a name with done).
  StartRename(profile);
}

void ChildrenPage::StartRename(int32_t profile) {
  if (!Profiles::Exists(profile)) return;
  ShowOnly(keyboard.Get());
  _editing = profile;
  // Typing works on this copy. The profile changes only in FinishName, so closing the page before
  // that drops the edit.
  _name = Profiles::NameOf(profile);
  if (typed) typed->text = _name;
}

void ChildrenPage::Type(char letter) {
  if (_editing < 0 || static_cast<int32_t>(_name.size()) >= Profiles::NAME_LENGTH) return;
  // A name starts with a capital; the rest is written small.
  const bool first = _name.empty() || _name.back() == ' ';
  // Screen keys and the real keyboard both send capitals: A, N, N, A gives "Anna", and the letter
  // after a space stays a capital, as in "Anna Lou".
  if (letter >= 'A' && letter <= 'Z' && !first) letter = static_cast<char>(letter - 'A' + 'a');
  // A leading or doubled space is dropped. A single trailing one is let in, since another word may
  // follow, and FinishName trims it.
  if (letter == ' ' && (_name.empty() || _name.back() == ' ')) return;
  _name += letter;
  if (typed) typed->text = _name;
}

void ChildrenPage::Erase() {
  if (_editing < 0 || _name.empty()) return;
  _name.pop_back();
  if (typed) typed->text = _name;
}

void ChildrenPage::FinishName() {
  if (_editing >= 0) {
    while (!_name.empty() && _name.back() == ' ') _name.pop_back();
    // Saved while _editing is still set, as ShowOnly(nullptr) below resets it. "Anna " is "Anna"
    // by now; an empty name is passed on too, and Refresh shows it as a dash.
    Profiles::Rename(_editing, _name);
  }
  ShowOnly(nullptr);
  Refresh();
}

void ChildrenPage::AskDelete(int32_t profile) {
  // Repeats the rule Refresh applies to the button: the last profile cannot be deleted.
  if (!Profiles::Exists(profile) || Profiles::Count() < 2) return;
  ShowOnly(confirm.Get());
  _editing = profile;
}

// Relies on AskDelete having set _editing; at -1 nothing is deleted and the overlay only closes.
void ChildrenPage::ConfirmDelete() {
  if (_editing >= 0) Profiles::Delete(_editing);
  ShowOnly(nullptr);
  Refresh();
}

void ChildrenPage::Update() {
  // _editing is also set while the delete question is open, so the keyboard's visibility is what
  // keeps keys from being typed then.
  if (_editing < 0 || !keyboard || !keyboard->activeInHierarchy()) return;
  // Relies on the letter key codes running in alphabetical order without gaps: C is A + 2.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (engine::Input::GetKeyDown(static_cast<engine::EKeyCode>(static_cast<int>(engine::EKeyCode::A) + (c - 'A')))) Type(c);
  if (engine::Input::GetKeyDown(engine::EKeyCode::Space)) Type(' ');
  if (engine::Input::GetKeyDown(engine::EKeyCode::Backspace)) Erase();
  // Checked last, so a letter pressed in the same frame still gets into the name.
  if (engine::Input::GetKeyDown(engine::EKeyCode::Return)) FinishName();
}

// Builds the button and the hidden page under screenRoot and returns the component that runs them.
// The click handlers keep a plain pointer to that component, so it must live as long as the page's
// buttons.
ChildrenPage* BuildChildrenPage(engine::Transform* screenRoot) {
  // The way in, at the top right of the screen (the back button is at the top left).
  engine::Button* open = panel::MakeButton("Children", screenRoot, {1, 1}, {-150, -56}, {240, 70}, panel::KEY, "",
                                           "GrownUps", "Children", 28);
  auto* children = open->gameObject().AddComponent<ChildrenPage>();
  children->openButton = open;
  open->onClick.Add([children] { children->Open(); });

  engine::RectTransform* p = panel::Fill("ChildrenPage", screenRoot);
  p->gameObject().AddComponent<engine::Image>()->color = engine::Color(0.93f, 0.96f, 1.0f, 1);
  children->page = &p->gameObject();
  engine::Transform* root = &p->transform();
  engine::RectTransform* title = panel::Rect("Title", root, {0.5f, 1}, {0, -56}, {800, 70});
  panel::Label(&title->transform(), "", 44, panel::INK, "GrownUps", "Children");
  children->close = panel::MakeButton("Back", root, {0, 1}, {120, -56}, {200, 70}, panel::MUTED, "", "GrownUps", "Back", 28);
  children->close->onClick.Add([children] { children->Close(); });

  // Hints in the puzzle, on or off.
  engine::RectTransform* hintsCaption = panel::Rect("Caption Hints", root, CENTRE, {-140, 230}, {300, 56});
  panel::Label(&hintsCaption->transform(), "", 30, panel::INK, "GrownUps", "Hints");
  // Made without a label key, because Refresh writes On or Off and picks the colour.
  children->hintsSwitch = panel::MakeButton("Hints", root, CENTRE, {120, 230}, {160, 56}, panel::MUTED, "", "", "", 26);
  children->hintsSwitch->onClick.Add([children] {
    data::HintSwitch::SetEnabled(!data::HintSwitch::Enabled());
    children->Refresh();
  });

  // One row per profile place.
  for (int32_t i = 0; i < Profiles::PROFILE_COUNT; ++i) {
    // Rows are 90 high and 100 apart: y is 120, 20, -80 and so on.
    const float y = 120 - 100.0f * static_cast<float>(i);
    ChildrenPage::Row row;
    engine::RectTransform* band = panel::Rect("Profile " + std::to_string(i + 1), root, CENTRE, {0, y}, {900, 90});
    panel::Card(band, panel::CARD, 24);
    row.filled = &band->gameObject();
    row.picture = PictureImage(&band->transform(), "Picture", {-390, 0}, 80);
    engine::RectTransform* name = panel::Rect("Name", &band->transform(), CENTRE, {-170, 0}, {320, 70});
    row.name = panel::Label(&name->transform(), "", 30, panel::INK);
    row.rename = panel::MakeButton("Rename", &band->transform(), CENTRE, {120, 0}, {230, 70}, panel::KEY, "", "GrownUps",
                                   "Rename", 26);
    row.remove = panel::MakeButton("Delete", &band->transform(), CENTRE, {340, 0}, {180, 70}, DANGER, "", "GrownUps",
                                   "Delete", 26);
    // A child of the page, not of the band: the band is hidden when the place is empty, which is
    // just when this button must show.
    row.add = panel::MakeButton("Add " + std::to_string(i + 1), root, CENTRE, {0, y}, {420, 80}, panel::KEY, "",
                                "GrownUps", "AddChild", 28);
    row.rename->onClick.Add([children, i] { children->StartRename(i); });
    row.remove->onClick.Add([children, i] { children->AskDelete(i); });
    row.add->onClick.Add([children] { children->StartAdd(); });
    children->rows.push_back(row);
  }

  // Adding: one button per picture not taken yet.
  const auto& pictures = Profiles::Pictures();
  engine::RectTransform* chooser = Overlay("Choose", root, {1000, 340});
  children->chooser = &chooser->gameObject();
  engine::RectTransform* ask = panel::Rect("Question", &chooser->transform(), {0.5f, 1}, {0, -56}, {900, 60});
  panel::Label(&ask->transform(), "", 32, panel::INK, "GrownUps", "ChoosePicture");
  for (size_t k = 0; k < pictures.size(); ++k) {
    // Centres the line: 4 pictures give x = -225, -75, 75 and 225. Six fit on the 1000-wide card;
    // a seventh would stick out.
    const float x = (static_cast<float>(k) - static_cast<float>(pictures.size() - 1) * 0.5f) * 150;
    engine::RectTransform* r = panel::Rect("Picture " + std::to_string(k + 1), &chooser->transform(), CENTRE, {x, 10}, {130, 130});
    auto* image = r->gameObject().AddComponent<engine::Image>();
    image->sprite = art::GetSprite(pictures[k]);
    image->preserveAspect = true;
    auto* b = r->gameObject().AddComponent<engine::Button>();
    b->targetGraphic = image;
    const int32_t picture = static_cast<int32_t>(k);
    b->onClick.Add([children, picture] { children->ChoosePicture(picture); });
    children->pictureChoices.emplace_back(b);
  }
  children->chooserBack = panel::MakeButton("Keep", &chooser->transform(), {0.5f, 0}, {0, 56}, {240, 70}, panel::MUTED, "",
                                            "GrownUps", "Back", 26);
  children->chooserBack->onClick.Add([children] { children->ShowOnly(nullptr); });

  // Naming: the letters on keys, for a grown-up to type.
  engine::RectTransform* keys = Overlay("Name", root, {1160, 600});
  children->keyboard = &keys->gameObject();
  engine::RectTransform* field = panel::Rect("Typed", &keys->transform(), {0.5f, 1}, {0, -70}, {640, 80});
  panel::Card(field, engine::Color(1, 1, 1, 1), 20);
  children->typed = panel::Label(&field->transform(), "", 40, panel::INK);
  const int perRow[3] = {10, 9, 7};
  // k runs on across the rows, which begin with A, K and T. Each row is centred by itself: the
  // first spans x = -468 to 468.
  for (int r = 0, k = 0; r < 3; ++r)
    for (int c = 0; c < perRow[r]; ++c, ++k) {
      const char letter = LETTERS[k];
      const float x = (static_cast<float>(c) - static_cast<float>(perRow[r] - 1) * 0.5f) * 104;
      engine::Button* key = panel::MakeButton(std::string("Key ") + letter, &keys->transform(), CENTRE,
                                              {x, 110 - 96.0f * static_cast<float>(r)}, {94, 84}, panel::MUTED,
                                              std::string(1, letter), "", "", 34);
      key->onClick.Add([children, letter] { children->Type(letter); });
      children->letterKeys.emplace_back(key);
    }
  children->eraseKey = panel::MakeButton("Key Erase", &keys->transform(), CENTRE, {-330, -190}, {200, 84}, panel::MUTED,
                                         "<", "", "", 34);
  children->spaceKey = panel::MakeButton("Key Space", &keys->transform(), CENTRE, {-20, -190}, {360, 84}, panel::MUTED,
                                         " ", "", "", 34);
  children->doneKey = panel::MakeButton("Key Done", &keys->transform(), CENTRE, {330, -190}, {240, 84}, panel::ACCENT, "",
                                        "GrownUps", "Done", 30);
  children->eraseKey->onClick.Add([children] { children->Erase(); });
  children->spaceKey->onClick.Add([children] { children->Type(' '); });
  children->doneKey->onClick.Add([children] { children->FinishName(); });

  // Deleting asks first.
  engine::RectTransform* sure = Overlay("Confirm", root, {700, 300});
  children->confirm = &sure->gameObject();
  engine::RectTransform* question = panel::Rect("Question", &sure->transform(), {0.5f, 1}, {0, -80}, {640, 100});
  panel::Label(&question->transform(), "", 30, panel::INK, "GrownUps", "DeleteChildConfirm");
  children->confirmDelete = panel::MakeButton("Delete", &sure->transform(), {0.5f, 0}, {-150, 70}, {240, 76}, DANGER, "",
                                              "GrownUps", "Delete");
  children->keep = panel::MakeButton("Keep", &sure->transform(), {0.5f, 0}, {150, 70}, {240, 76}, panel::KEY, "",
                                     "GrownUps", "Keep");
  children->confirmDelete->onClick.Add([children] { children->ConfirmDelete(); });
  // Keeping the child changes no data, so no Refresh is needed; ShowOnly(nullptr) also forgets the
  // profile.
  children->keep->onClick.Add([children] { children->ShowOnly(nullptr); });

  // Hidden until Open, which also does the first Refresh; pictures, names and the hints label are
  // blank before that.
  p->gameObject().SetActive(false);
  return children;
}

}  // namespace vardeno::brookmere
