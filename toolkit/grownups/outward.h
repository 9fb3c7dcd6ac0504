#pragma once
// The one door out of the app: every web, store and mail address is opened here, so the
// grown-ups' switch that turns outward links off holds for all of them.
#include <string>
#include <string_view>

namespace vardeno::tools {

class Outward {
 public:
  // Stored preference: 1 (default) links may open, 0 they may not.
  static constexpr const char* LINKS_KEY = "outwardLinks";
  static bool LinksEnabled();
  static void SetLinksEnabled(bool enabled);
  // Opens the address with the device's handler; false (and a log line) when links are off
  // or the device refused.
  static bool Open(const std::string& address);
};

// Percent-encodes UTF-8 text as a web-form value, then turns the form's "+" for a space into
// "%20", so that mail clients show spaces and line breaks as written.
std::string EscapeFormValue(std::string_view text);
// "mailto:" + the escaped address (its "@" kept) + "?subject=" + escaped subject + "&body=" +
// escaped body.
std::string MailToAddress(std::string_view email, std::string_view subject, std::string_view body);

}  // namespace vardeno::tools
