/*
 * Reads the house-ads settings asset and works out the server address of a run, where an override
 * from SetServerOverride goes before the asset's value.
 */
#include "toolkit/houseads/ads_settings.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace vardeno::ads {

namespace {
// Held inside a function so it is built on first use, whatever the order of static initialisation.
std::optional<std::string>& Override() {
  static std::optional<std::string> value;
  return value;
}
}  // namespace

void AdsSettings::Read(const nlohmann::json& data) {
  serverBaseAddress = data.value("serverBaseAddress", std::string());
  applicationIdentifier = data.value("applicationIdentifier", std::string());
  appIdentifiers = data.value("appIdentifiers", std::vector<std::vector<std::string>>());
}

const AdsSettings& AdsSettings::Current() {
  static AdsSettings defaults;
  const AdsSettings* loaded = engine::Resources::Load<AdsSettings>(RESOURCE_PATH);
  return loaded ? *loaded : defaults;
}

void AdsSettings::SetServerOverride(std::string baseAddress) {
  if (baseAddress.empty()) {
    Override().reset();
  } else {
    Override() = std::move(baseAddress);
  }
}

std::string AdsSettings::ServerBaseAddress() {
  // Slashes at the end are dropped, so that "/manifest.json" can be appended with exactly one.
  std::string address = Override() ? *Override() : Current().serverBaseAddress;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

}  // namespace vardeno::ads
