/*
 * Builds dialog boxes from their descriptions and shows them through a pool. The first Show copies
 * the template, and Initialize then creates the elements, lays them out and leaves the box hidden;
 * later calls reactivate the same box. Build calls itself for horizontal groups, with
 * currentTransform as the shared insertion point. Clicks find their data by id in
 * DialogBoxEventData, which can fire selectors; otherwise a button without its own IDialogButton
 * part closes the box through ReturnHome.
 */
#include "toolkit/grownups/dialog_box.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace vardeno::tools {

void DialogBox::Show(DialogBox* dialogBox) {
  if (PooledDialogBox* pool = PooledDialogBox::Instance()) pool->Show(dialogBox);
}

// The first element with a matching label wins. The result stays owned by this asset, and null
// means that the id is unknown.
DialogBox_DataElement* DialogBoxEventData::GetData(const std::string& id) const {
  for (const auto& e : elements)
    if (e && e->label.value == id) return e.get();
  return nullptr;
}

// Callers dereference the result unchecked, so an empty asset stands in when the family has none;
// lookups in it find nothing.
DialogBoxEventData* DialogBoxEventData::Default() {
  if (DialogBoxEventData* d = GetDefaultData()) return d;
  static engine::Ref<DialogBoxEventData> empty;
  if (!empty) empty = engine::Resources::CreateInstance<DialogBoxEventData>();
  return empty.Get();
}

void StackLayout::Apply() {
  auto* own = GetComponent<engine::RectTransform>();
  if (!own) return;
  std::vector<engine::RectTransform*> items;
  float total = 0;
  for (int i = 0; i < transform().childCount(); ++i) {
    engine::GameObject& child = transform().GetChild(i)->gameObject();
    auto* rt = child.GetComponent<engine::RectTransform>();
    // Tests the child's own flag, not the hierarchy, so a layout can be computed inside a hidden
    // parent.
    if (!rt || !child.activeSelf()) continue;
    items.push_back(rt);
    total += horizontal ? rt->sizeDelta.x : rt->sizeDelta.y;
  }
  if (items.empty()) return;
  total += spacing * static_cast<float>(items.size() - 1);
  // Centred on the area: from the left, or from the top.
  float at = -total * 0.5f;
  // Widths 100 and 50 with spacing 10 total 160, so at starts at -80. The centres land at -30 and
  // 55, spanning -80 to 80. Vertically the same numbers change sign, which puts the first item on
  // top.
  for (engine::RectTransform* rt : items) {
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    float size = horizontal ? rt->sizeDelta.x : rt->sizeDelta.y;
    rt->anchoredPosition = horizontal ? engine::Vector2{at + size * 0.5f, 0} : engine::Vector2{0, -(at + size * 0.5f)};
    at += size + spacing;
  }
}

bool DialogBoxTemplate::IsActive() const { return gameObject().activeInHierarchy(); }

void DialogBoxTemplate::SetIsActive(bool active) {
  gameObject().SetActive(active);
  transform().SetAsLastSibling();
}

void DialogBoxTemplate::Initialize(const DialogBox& dialogBox) {
  // Build adds to currentTransform, so it has to point at the content area before the first
  // element.
  currentTransform = contentTransform;
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->sortingOrder = 1000;
  for (const auto& e : dialogBox.elements)
    if (e) Build(*e);
  // Layout waits until the elements exist, because it reads their sizes.
  if (contentTransform)
    if (auto* layout = contentTransform->GetComponent<StackLayout>()) layout->Apply();
  // PooledDialogBox::Show takes an active box for one already on screen, so a new box must end up
  // inactive.
  gameObject().SetActive(false);
}

void DialogBoxTemplate::Translate(engine::GameObject* built, const TranslationData& text) {
  if (auto* t = built->GetComponentInChildren<Translation>(true)) {
    t->translations = text.reference;
    t->category = text.category;
    t->entry = text.entry;
    // Comes after the three fields are set, so the component restarts with the new text reference.
    t->Reenable();
  }
}

void DialogBoxTemplate::Build(const DialogBox::DialogElement& element) {
  using Type = DialogBox::DialogElement::ElementType;
  // Also covers a group prefab without a RectTransform: its children are skipped, and building
  // goes on once the outer transform is restored.
  if (!currentTransform) return;
  engine::Transform* into = &currentTransform->transform();
  switch (element.DialogElementType()) {
    case Type::Horizontal: {
      const auto& h = static_cast<const DialogBox::HorizontalElement&>(element);
      if (!h.horizontalPrefab) return;
      engine::GameObject* group = engine::Instantiate(*h.horizontalPrefab, into);
      group->SetActive(true);
      // Remembered so that elements after the group go beside it and not into it. Nested groups
      // each keep their own copy on the call stack.
      engine::Ref<engine::RectTransform> outer = currentTransform;
      currentTransform = group->GetComponent<engine::RectTransform>();
      for (const auto& e : h.elements)
        if (e) Build(*e);
      if (auto* layout = group->GetComponent<StackLayout>()) layout->Apply();
      currentTransform = outer;
      break;
    }
    case Type::Text: {
      const auto& t = static_cast<const DialogBox::TextElement&>(element);
      // The element's own template takes precedence over the box's default; with neither, the
      // element is left out.
      engine::GameObject* source = t.textTemplate ? t.textTemplate.Get() : defaultTextTemplate.Get();
      if (!source) return;
      engine::GameObject* built = engine::Instantiate(*source, into);
      built->SetActive(true);
      built->name = t.label;
      AttachData(built, element, nullptr);
      Translate(built, t.text);
      break;
    }
    case Type::PrefabObject: {
      const auto& p = static_cast<const DialogBox::PrefabElement&>(element);
      if (!p.imagePrefab) return;
      engine::GameObject* built = engine::Instantiate(*p.imagePrefab, into);
      built->SetActive(true);
      built->name = p.label;
      AttachData(built, element, nullptr);
      break;
    }
    case Type::Button: {
      const auto& b = static_cast<const DialogBox::ButtonElement&>(element);
      engine::GameObject* source = b.buttonTemplate ? b.buttonTemplate.Get() : defaultButtonTemplate.Get();
      if (!source) return;
      engine::GameObject* built = engine::Instantiate(*source, into);
      built->SetActive(true);
      built->name = b.label;
      engine::Button* button = built->GetComponentInChildren<engine::Button>(true);
      AttachData(built, element, button);
      if (button) {
        // The listener owns its selectors, so it does not depend on the description staying alive,
        // and later edits to the description do not reach it. It is mutable because Fire changes
        // them.
        std::vector<Selector> events = b.events;
        button->onClick.Add([events]() mutable {
          for (Selector& s : events) s.Fire();
        });
      }
      Translate(built, b.buttonText);
      break;
    }
    case Type::None:
      break;
  }
}

void DialogBoxTemplate::AttachData(engine::GameObject* built, const DialogBox::DialogElement& element,
                                   engine::Button* button) {
  IDialogButton* part = nullptr;
  // Takes the first component in the built subtree, inactive ones included, that implements
  // IDialogButton.
  for (engine::Component* c : built->GetComponentsInChildren<engine::Component>(true))
    if ((part = dynamic_cast<IDialogButton*>(c))) break;
  std::string id = element.idData.value;
  bool send = element.sendData;
  DialogBox_DataElement* data = DialogBoxEventData::Default()->GetData(id);
  // The part receives null both when sending is off and when the id has no data.
  if (part) part->OnInit(send ? data : nullptr);
  // Text and prefab elements pass no button, so their setup ends here.
  if (!button) return;
  // The part is captured as a raw pointer, so builtRef tells at the click whether its object still
  // exists; box does the same for the dialog.
  engine::Ref<engine::GameObject> box = &gameObject();
  engine::Ref<engine::GameObject> builtRef = built;
  button->onClick.Add([id, send, part, box, builtRef] {
    // Looked up at the click, so that data changed since the build is what is used.
    DialogBox_DataElement* d = DialogBoxEventData::Default()->GetData(id);
    // A null lookup also fails this cast. Selector data fires its triggers and leaves closing to
    // them; other or absent data closes the box, unless a part is there to handle the click.
    if (auto* selector = dynamic_cast<DialogBox_SelectorData*>(d)) {
      for (Selector& s : selector->triggers) s.Fire();
    } else if (!part && box) {
      if (auto* home = box->GetComponentInChildren<ReturnHome>(true)) home->OnTouch();
    }
    if (part && builtRef) part->OnClick(send ? d : nullptr);
  });
}

void PooledDialogBox::Init() {
  // Only a root object can be kept across scene loads, so a parented pool shares its parent's
  // lifetime.
  if (!transform().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void PooledDialogBox::Show(DialogBox* toShow) {
  if (!toShow) return;
  // The first request inserts an empty reference. If building stops early it stays empty, so the
  // next Show tries again, as it does after the built box was destroyed.
  engine::Ref<DialogBoxTemplate>& built = dialogBoxes[toShow];
  if (!built) {
    if (!toShow->dialogBoxTemplate) return;
    engine::GameObject* copy = engine::Instantiate(*toShow->dialogBoxTemplate, &transform());
    copy->SetActive(true);
    built = copy->GetComponent<DialogBoxTemplate>();
    if (!built) return;
    built->Initialize(*toShow);
  }
  if (built->IsActive()) {
    engine::Log::Warning("Multiple instance of the same dialogBox is not yet supported !\nExiting");
    return;
  }
  built->SetIsActive(true);
}

void EventDataCaller::Awake() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  // The id is fixed here, but its data is looked up at each click, so replaced data takes effect
  // and a changed id does not.
  std::string id = toCallOnRestore.value;
  button->onClick.Add([id] {
    if (auto* selector = dynamic_cast<DialogBox_SelectorData*>(DialogBoxEventData::Default()->GetData(id)))
      for (Selector& s : selector->triggers) s.Fire();
  });
}

void ReturnHome::Update() {
  if (engine::Input::GetKeyDown(engine::EKeyCode::Escape)) OnTouch();
}

void ReturnHome::OnTouch() {
  // Hidden, not destroyed, so a box used as root can be shown again without a rebuild.
  if (root) root->SetActive(false);
}

}  // namespace vardeno::tools
