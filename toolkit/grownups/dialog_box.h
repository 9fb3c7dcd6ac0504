#pragma once
// Dialog boxes: panels described by data. A DialogBox lists its elements (texts, pictures,
// buttons, horizontal groups); the first time it is shown it is built once from templates
// under the pool and kept, and afterwards only shown and hidden.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/selectable.h"
#include "toolkit/framework/dialog_button.h"
#include "toolkit/framework/mono_singleton.h"
#include "toolkit/framework/scriptable_override.h"
#include "toolkit/localisation/translation.h"

namespace vardeno::tools {

class DialogBoxTemplate;

class DialogBox : public ScriptableOverride<DialogBox> {
  ENGINE_ASSET(DialogBox)

  struct DialogElement {
    enum class ElementType { None = 0, Horizontal = 1, Text = 2, PrefabObject = 3, Button = 4 };
    std::string label;
    bool sendData = false;
    GUIDSelect idData;
    virtual ~DialogElement() = default;
    virtual ElementType DialogElementType() const { return ElementType::None; }
  };
  struct TextElement : DialogElement {
    engine::Ref<engine::GameObject> textTemplate;
    TranslationData text;
    ElementType DialogElementType() const override { return ElementType::Text; }
  };
  struct PrefabElement : DialogElement {
    engine::Ref<engine::GameObject> imagePrefab;
    ElementType DialogElementType() const override { return ElementType::PrefabObject; }
  };
  struct ButtonElement : DialogElement {
    engine::Ref<engine::GameObject> buttonTemplate;
    TranslationData buttonText;
    std::vector<Selector> events;
    ElementType DialogElementType() const override { return ElementType::Button; }
  };
  struct HorizontalElement : DialogElement {
    engine::Ref<engine::GameObject> horizontalPrefab;
    std::vector<std::shared_ptr<DialogElement>> elements;
    ElementType DialogElementType() const override { return ElementType::Horizontal; }
  };

  // A template object carrying a DialogBoxTemplate.
  engine::Ref<engine::GameObject> dialogBoxTemplate;
  std::vector<std::shared_ptr<DialogElement>> elements;

  void Init() override {}
  static void Show(DialogBox* dialogBox);
};

class DialogBoxEventData : public ScriptableOverride<DialogBoxEventData> {
  ENGINE_ASSET(DialogBoxEventData)
  std::vector<std::shared_ptr<DialogBox_DataElement>> elements;
  void Init() override {}
  // The first element whose label's id is id; none when no element has it.
  DialogBox_DataElement* GetData(const std::string& id) const;
  // The default one, made empty when none is loaded.
  static DialogBoxEventData* Default();
};

// Children placed one after the other, in sibling order: top to bottom, or left to right.
class StackLayout : public engine::Component {
  ENGINE_COMPONENT(StackLayout)
  bool horizontal = false;
  float spacing = 16;
  // Places the active children now.
  void Apply();
  // Every frame after the updates: keeps the children placed.
  void LateUpdate() override { Apply(); }
};

class DialogBoxTemplate : public engine::Component {
  ENGINE_COMPONENT(DialogBoxTemplate)
  engine::Ref<engine::RectTransform> contentTransform;
  engine::Ref<engine::GameObject> defaultButtonTemplate;
  engine::Ref<engine::GameObject> defaultTextTemplate;
  engine::Ref<engine::RectTransform> currentTransform;

  bool IsActive() const;
  // Activates or deactivates, and moves last among its siblings (drawn on top).
  void SetIsActive(bool active);
  void Initialize(const DialogBox& dialogBox);

 private:
  void Build(const DialogBox::DialogElement& element);
  void AttachData(engine::GameObject* built, const DialogBox::DialogElement& element, engine::Button* button);
  static void Translate(engine::GameObject* built, const TranslationData& text);
};

class PooledDialogBox : public MonoSingleton<PooledDialogBox> {
  ENGINE_COMPONENT(PooledDialogBox)
  std::map<const DialogBox*, engine::Ref<DialogBoxTemplate>> dialogBoxes;
  // Once, when the singleton is made: the pool outlives scene loads.
  void Init() override;
  // Builds the dialog box on first use, then shows it.
  void Show(DialogBox* toShow);
};

class DialogBoxCaller : public engine::Component {
  ENGINE_COMPONENT(DialogBoxCaller)
  DialogBox* toCall = nullptr;
  void CallDialogBox() { DialogBox::Show(toCall); }
};

class EventDataCaller : public engine::Component {
  ENGINE_COMPONENT(EventDataCaller)
  GUIDSelect toCallOnRestore;
  // Once, when first active: the button on this object fires the data element's triggers.
  void Awake() override;
};

class ReturnHome : public engine::Component {
  ENGINE_COMPONENT(ReturnHome)
  engine::Ref<engine::GameObject> root;
  // Every frame: the back key closes root.
  void Update() override;
  void OnTouch();
};

}  // namespace vardeno::tools
