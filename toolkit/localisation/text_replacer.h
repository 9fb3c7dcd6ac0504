#pragma once
// Replacers fill tokens ("{0}") in a label's text: the one that starts first on a label leads
// and, after every frame, rewrites the label from its first text with its own value and then
// each other replacer's.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "toolkit/framework/dialog_button.h"

namespace vardeno::tools {

class TextReplacerBase : public engine::Component {
 public:
  std::string toReplace = "{0}";
  engine::Ref<engine::Text> area;
  std::string initialText;
  std::string initialTmpText;
  std::function<void()> callBackUpdate;
  bool isFirst = false;
  std::vector<engine::Ref<TextReplacerBase>> replacers;

  // Once, on the first frame: finds whether it leads, its label and its value.
  void Start() override;
  virtual std::string ReplaceBy() const = 0;
  virtual void SetReplaceBy(const std::string& value) = 0;
  virtual void InitData() = 0;
  // The hook for a value that changes while the label is shown.
  virtual void UpdateReplace() = 0;

  // Every frame after the updates: the leader rewrites the label.
  void LateUpdate() override;

  // Every occurrence of token in text replaced by value.
  static std::string ReplaceAll(std::string text, const std::string& token, const std::string& value);
};

class TextReplacer : public TextReplacerBase, public IDialogButton {
  ENGINE_COMPONENT(TextReplacer)
  std::string replaceBy;
  std::string ReplaceBy() const override { return replaceBy; }
  void SetReplaceBy(const std::string& value) override { replaceBy = value; }
  void InitData() override {}
  void UpdateReplace() override {}
  void OnInit(const DialogBox_DataElement* data) override;
  void OnClick(const DialogBox_DataElement*) override {}
};

class TextReplacer_Store : public TextReplacerBase {
  ENGINE_COMPONENT(TextReplacer_Store)
  std::string ReplaceBy() const override { return "Google Store"; }
  void SetReplaceBy(const std::string&) override {}
  void InitData() override {}
  void UpdateReplace() override {}
};

class TextReplacer_Version : public TextReplacerBase {
  ENGINE_COMPONENT(TextReplacer_Version)
  static constexpr const char* RESOURCE_PATH = "version";
  std::string ReplaceBy() const override { return _version; }
  void SetReplaceBy(const std::string& value) override { _version = value; }
  // Loads the whole text of the "version" resource.
  void InitData() override;
  void UpdateReplace() override {}

 private:
  std::string _version;
};

}  // namespace vardeno::tools
