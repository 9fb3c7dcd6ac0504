/*
 * Reads and writes one on/off choice in the stored preferences, where a missing or non-zero value
 * means on.
 */
#include "game/progress/hint_switch.h"

#include "engine/core/storage.h"

namespace vardeno::brookmere::data {

bool HintSwitch::Enabled() { return engine::Preferences::GetInt(PREFERENCE_KEY, 1) != 0; }

void HintSwitch::SetEnabled(bool enabled) {
  engine::Preferences::SetInt(PREFERENCE_KEY, enabled ? 1 : 0);
  engine::Preferences::Save();
}

}  // namespace vardeno::brookmere::data
