/*
 * Connects buttons to the ways out of the app. LaunchLink and SendMail hook their button in Awake
 * and, on a click, hand an opening action to Gated, which runs it at once or after the gate
 * reports a pass. InfoMenu asks the same gate before showing itself, and InfoCaller forwards its
 * click to that menu.
 */
#include "toolkit/grownups/links.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/device/device.h"
#include "engine/ui/selectable.h"
#include "toolkit/grownups/outward.h"
#include "toolkit/grownups/parental_check_manager.h"

namespace vardeno::tools {
namespace {

// Runs the action after a passed gate, or at once without one.
void Gated(bool useGate, std::function<void()> action) {
  if (!useGate) {
    action();
    return;
  }
  // Without a gate the action is dropped, not run; a busy gate drops it too, because NewControl
  // ignores the request.
  if (ParentalCheckManager* gate = ParentalCheckManager::Instance())
    gate->NewControl([action = std::move(action)](bool pass) {
      if (pass) action();
    });
}

}  // namespace

void LaunchLink::Awake() {
  if (auto* b = GetComponent<engine::Button>())
    b->onClick.Add([this] { OnClick(); });
  else
    engine::Log::Error("No Button Component to launch.");
}

void LaunchLink::OnClick() {
  // The callback holds its own copy, so the later answer does not depend on this component still
  // existing.
  std::string address = link;
  Gated(useParentalControl, [address] { Outward::Open(address); });
}

void LaunchLink::OnInit(const DialogBox_DataElement* data) {
  // Null or another kind of data leaves the link as it was.
  if (auto* s = dynamic_cast<const DialogBox_StringData*>(data)) link = s->text;
}

void SendMail::Awake() {
  if (auto* b = GetComponent<engine::Button>())
    b->onClick.Add([this] { OnClick(); });
  else
    engine::Log::Error("No Button Component to send.");
  // Must come before infos is composed, which begins with this message.
  if (writingInstructions.category != -1) writingMessage = writingInstructions.ToString();
  infos = writingMessage + "\n" + std::string(SEPARATOR_LENGTH, '-') + "\n" +
          engine::Resources::LoadText(infoLocation).value_or("") + "Device = " + engine::Device::DeviceModel() +
          "\nOS = " + engine::Device::OperatingSystem() + "\n" + BodyComplement();
}

std::string SendMail::MailAddress() const { return MailToAddress(email, subject + " " + platform, infos); }

void SendMail::OnClick() {
  // Email, subject and platform are read at the click, but the body is the one composed in Awake.
  std::string address = MailAddress();
  Gated(useParentalControl, [address] { Outward::Open(address); });
}

void InfoMenu::Display() {
  ParentalCheckManager* gate = ParentalCheckManager::Instance();
  if (!gate || gate->Busy()) return;
  gate->NewControl([this](bool pass) {
    if (pass) DisplayNow();
  });
}

void InfoCaller::Awake() {
  if (auto* b = GetComponent<engine::Button>())
    b->onClick.Add([] {
      if (InfoMenu* menu = InfoMenu::Instance()) menu->Display();
    });
}

}  // namespace vardeno::tools
