#pragma once
// A store link on a panel button: a tap asks the parental gate and opens the address only on
// a pass. The link sits behind the gate always; with no gate installed it never opens.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace vardeno::ads {

// Asks the gate, then opens a web or store address (logged as "Open link: " + url); anything
// but an http(s) address is refused. Calls opened() after a link was opened.
void OpenLinkBehindGate(const std::string& url, std::function<void()> opened = nullptr);

class AdsStoreLink : public engine::Component {
  ENGINE_COMPONENT(AdsStoreLink)
 public:
  std::string url;
  void SetLink(std::string address) { url = std::move(address); }
  // Asks the gate; on a pass opens url (logged as "Open link: " + url).
  void OnTap();
  int openedCount() const { return _opened; }

 protected:
  // Runs when the link wakes: a button on the same object calls OnTap.
  void Awake() override;

 private:
  int _opened = 0;
};

}  // namespace vardeno::ads
