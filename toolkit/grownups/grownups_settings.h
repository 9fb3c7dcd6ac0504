#pragma once
// The grown-ups' area's addresses: the support mail, the web pages and the store pages.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/resources.h"

namespace vardeno::tools {

class GrownUpsSettings : public engine::Asset {
  ENGINE_ASSET(GrownUpsSettings)
  static constexpr const char* RESOURCE_PATH = "GrownUps/GrownUpsSettings";

  std::string supportEmail;
  std::string websiteUrl;
  std::string privacyUrl;
  std::string googleLink;
  std::string appleLink;
  bool useRateMe = true;

  // The shipped settings, or empty ones when the file is missing.
  static const GrownUpsSettings& Get();

  void Read(const nlohmann::json& data) override;
};

}  // namespace vardeno::tools
