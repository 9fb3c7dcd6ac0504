#pragma once
// Whether the puzzle offers hints: a grown-up's choice, kept in the stored preferences under
// "hints" (1 on, 0 off; on when never chosen). Off hides the hint button in the puzzle.
namespace vardeno::brookmere::data {

class HintSwitch {
 public:
  static constexpr const char* PREFERENCE_KEY = "hints";

  static bool Enabled();
  // Stores the choice and writes the preferences at once.
  static void SetEnabled(bool enabled);
};

}  // namespace vardeno::brookmere::data
