#include "toolkit/grownups/outward.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/device/device.h"

namespace vardeno::tools {

bool Outward::LinksEnabled() { return engine::Preferences::GetInt(LINKS_KEY, 1) != 0; }

void Outward::SetLinksEnabled(bool enabled) {
  engine::Preferences::SetInt(LINKS_KEY, enabled ? 1 : 0);
  engine::Preferences::Save();
}

bool Outward::Open(const std::string& address) {
  if (!LinksEnabled()) {
    engine::Log::Info("Outward links are turned off: not opening " + address.substr(0, address.find(':')) + " address");
    return false;
  }
  return engine::Device::OpenURL(address);
}

std::string EscapeFormValue(std::string_view text) {
  static const char* HEX = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "+";
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  // The form's spaces become %20; a "+" of the text itself was escaped as %2B above.
  std::string result;
  for (char c : out) result += c == '+' ? std::string("%20") : std::string(1, c);
  return result;
}

std::string MailToAddress(std::string_view email, std::string_view subject, std::string_view body) {
  // The address is escaped around its "@", so that a "?" or "&" in it cannot start or replace
  // the subject and body.
  std::string address;
  size_t at = email.rfind('@');
  if (at == std::string_view::npos)
    address = EscapeFormValue(email);
  else
    address = EscapeFormValue(email.substr(0, at)) + "@" + EscapeFormValue(email.substr(at + 1));
  return "mailto:" + address + "?subject=" + EscapeFormValue(subject) + "&body=" + EscapeFormValue(body);
}

}  // namespace vardeno::tools
