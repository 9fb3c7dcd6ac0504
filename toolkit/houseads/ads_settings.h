#pragma once
// The house-ads settings of the content ("HouseAds/AdsSettings"): the ads server's base
// address (empty in the shipped game: house ads are off), this app's package identifier and
// the maker's app list. A run can point at another server with --ads-server.
#include <string>
#include <vector>

#include "engine/core/resources.h"

namespace vardeno::ads {

class AdsSettings : public engine::Asset {
  ENGINE_ASSET(AdsSettings)
 public:
  static constexpr const char* RESOURCE_PATH = "HouseAds/AdsSettings";
  std::string serverBaseAddress;
  std::string applicationIdentifier;
  std::vector<std::vector<std::string>> appIdentifiers;
  void Read(const nlohmann::json& data) override;

  // The content's settings (defaults when the asset is missing), with the run's override.
  static const AdsSettings& Current();
  // Replaces the base address for this run (--ads-server); empty clears the override.
  static void SetServerOverride(std::string baseAddress);
  static std::string ServerBaseAddress();
};

}  // namespace vardeno::ads
