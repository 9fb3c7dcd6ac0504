#pragma once
// A friend of the cast, as data: its name (the template "SecondaryCharacters/<name>"), its
// drawings and its animation controller. Every friend shares the squirrel's figure; a new
// friend is one of these assets, its drawings and its controller, with no new code.
//
// JSON (content/resources/Characters/Friends/<Name>.json):
//   { "$type": "FriendLook", "name": "Flocon", "art": "Art/Characters/Flocon/",
//     "controller": "Characters/Flocon_Controller" }
// The drawings: Tail, Paw, Foot, Body, Head (and the controller's Head_Happy, Head_Sad).
#include <string>

#include "engine/core/resources.h"

namespace vardeno::brookmere::data {

class FriendLook : public engine::Asset {
  ENGINE_ASSET(FriendLook)

  static constexpr const char* FOLDER = "Characters/Friends";

  std::string friendName;
  std::string art;
  std::string controller;

  void Read(const nlohmann::json& data) override;
};

}  // namespace vardeno::brookmere::data
