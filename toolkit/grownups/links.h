#pragma once
// Buttons that take the grown-up out of the app, each behind the parental gate unless told
// otherwise: a link, the feedback mail, and the information menu.
#include <string>

#include "engine/core/component.h"
#include "toolkit/framework/dialog_button.h"
#include "toolkit/grownups/popup_base.h"
#include "toolkit/localisation/translation.h"

namespace vardeno::tools {

class LaunchLink : public engine::Component, public IDialogButton {
  ENGINE_COMPONENT(LaunchLink)
  std::string link;
  bool useParentalControl = true;

  // Once, when first active: the button on this object opens the link.
  void Awake() override;
  // Gate, then on a pass the link opens.
  void OnClick();
  void OnInit(const DialogBox_DataElement* data) override;
  void OnClick(const DialogBox_DataElement*) override { OnClick(); }
};

class SendMail : public engine::Component {
  ENGINE_COMPONENT(SendMail)
  static constexpr const char* infoLocation = "mailinfo";
  static constexpr int SEPARATOR_LENGTH = 74;
  std::string email;
  std::string subject = "Bug";
  bool useParentalControl = true;
  TranslationData writingInstructions;
  std::string writingMessage = "[Write your message above this line]";
  std::string infos;
  std::string platform = "Android";

  // Extra text at the end of the body, for derived buttons.
  virtual std::string BodyComplement() const { return ""; }
  // Once, when first active: links the button and composes the body.
  void Awake() override;
  // Gate, then on a pass the mail opens.
  void OnClick();
  // The address the mail opens with.
  std::string MailAddress() const;
};

// The information menu pop-up; its content is made by whoever shows it.
class InfoMenu : public PopUpBase<InfoMenu> {
  ENGINE_COMPONENT(InfoMenu)
  // Asks the gate (nothing when it is busy) and shows the menu on a pass.
  void Display() override;
  // Shows the menu without asking (after the gate said yes).
  void DisplayNow() { PopUpBase::Display(); }

 protected:
  void BuildPanel() override;
};

class InfoCaller : public engine::Component {
  ENGINE_COMPONENT(InfoCaller)
  // Once, when first active: the button on this object shows the information menu.
  void Awake() override;
};

}  // namespace vardeno::tools
