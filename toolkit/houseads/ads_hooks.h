#pragma once
// Where the grown-ups' area plugs into the house ads. Until a parental gate is installed,
// every grown-up request is refused, so no store link and no panel opens ungated.
#include <functional>
#include <string>

namespace vardeno::ads {

struct AdsHooks {
  using Answer = std::function<void(bool passed)>;
  // Asks the parental gate; calls the answer once with true or false. Empty: refused at once.
  static inline std::function<void(Answer)> askParentalGate;
  // Opens a web or store address in another app, after a passed gate. Empty: logged only.
  static inline std::function<void(const std::string&)> openUrl;

  static void AskGate(const Answer& answer) {
    if (askParentalGate) {
      askParentalGate(answer);
    } else {
      answer(false);
    }
  }
};

}  // namespace vardeno::ads
