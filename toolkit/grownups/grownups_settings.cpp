/*
 * Loads the shipped settings asset and fills its fields from JSON, where a missing key gives an
 * empty string, or true for useRateMe.
 */
#include "toolkit/grownups/grownups_settings.h"

#include <nlohmann/json.hpp>

namespace vardeno::tools {

const GrownUpsSettings& GrownUpsSettings::Get() {
  if (auto* s = engine::Resources::Load<GrownUpsSettings>(RESOURCE_PATH)) return *s;
  // Built once and kept until exit, so the returned reference stays valid.
  static const GrownUpsSettings empty;
  return empty;
}

void GrownUpsSettings::Read(const nlohmann::json& data) {
  supportEmail = data.value("supportEmail", "");
  websiteUrl = data.value("websiteUrl", "");
  privacyUrl = data.value("privacyUrl", "");
  googleLink = data.value("googleLink", "");
  appleLink = data.value("appleLink", "");
  useRateMe = data.value("useRateMe", true);
}

}  // namespace vardeno::tools
