#pragma once
// The costume catalogue: sets ("panoplies") of a hat, a chest with arms, trousers with legs
// and a hat for the followers; which pieces the player has unlocked (rebuilt from the gifts
// the save says were collected); and the player's current choice for head, body and legs.
//
// JSON (resource "CostumeSettings", file content/resources/CostumeSettings.json); drawings
// are art paths (content/art/costumes/<Set>/<Piece>.svg is "Art/costumes/<Set>/<Piece>"):
//   { "panoplies": [ { "name": "pirate", "hat": "Art/...", "hatRotation": -8,
//                      "chestInventory": "Art/...", "chest": ["Art/...", ...],
//                      "armsRight": "Art/...", "armsLeft": "Art/...",
//                      "pants_full": ["Art/...", ...], "leg": "Art/...", "pant": "Art/...",
//                      "followerHat": "Art/...", "inventoryBackground": "#FFE9A8" }, ... ] }
// Every member of a set but "name" may be left out. The first set's head, body and legs are
// always unlocked; the set named "default" is the empty one.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "game/tiles/costume_sprite.h"

namespace engine {
class Sprite;
}

namespace vardeno::brookmere::data {

// Head, Body and Legs are the three choices; the others name drawings belonging to one.
enum class EPart : int32_t {
  Head = 0,
  Body = 1,
  Legs = 2,
  Follower = 3,
  ArmRight = 4,
  ArmLeft = 5,
  Leg = 6,
  Pant = 7,
  BodyInventory = 8,
};

inline constexpr int PART_COUNT = 9;

// "Head" ... "BodyInventory"; the decimal number for a value outside the enumeration.
std::string PartName(EPart part);
bool ParsePart(std::string_view text, EPart* out);

class CostumeSettings : public engine::Asset {
  ENGINE_ASSET(CostumeSettings)

  static constexpr const char* RESOURCE_NAME = "CostumeSettings";
  // The set whose pieces the inventory shows as empty.
  static constexpr const char* DEFAULT_NAME = "default";

  struct Panoplie {
    std::string name;
    CostumeSprite hat;
    // Degrees about the view axis.
    float hatRotation = 0;
    // The body piece as the inventory and the gifts show it.
    CostumeSprite chestInventory;
    // One drawing per frame index of the hero's animations.
    std::vector<CostumeSprite> chest;
    CostumeSprite armsRight;
    CostumeSprite armsLeft;
    std::vector<CostumeSprite> pants_full;
    CostumeSprite leg;
    CostumeSprite pant;
    CostumeSprite followerHat;
    engine::Color inventoryBackground = engine::Color::White();

    // The drawing that stands for the part in this set; none when the set lacks it.
    std::shared_ptr<engine::Sprite> GetSprite(EPart part) const;
  };

  // The costume piece a level's gift gives.
  struct PanopliePart {
    std::string panoplieName;
    EPart part = EPart::Head;

    // Only a named set other than "default" is a gift.
    bool isDefine() const { return !panoplieName.empty() && panoplieName != DEFAULT_NAME; }
    // The unlock key: set name + "_" + part name.
    std::string Key() const;
  };

  // The hero's current dress, kept in the player save.
  class PlayerSettings {
   public:
    // Index in `panoplies` of the set worn on the head, body and legs; below 0: nothing.
    static inline std::array<int32_t, 3> panoplieSaved{0, 0, 0};
    // A new piece waits to be seen in the inventory.
    static inline bool isInventoryNotication = false;

    // part is Head, Body or Legs; -1 for any other part.
    static int32_t GetElementPanoplieIndex(EPart part);
    static void SetElementPanoplieIndex(EPart part, int32_t index);
    // (0, 0, hatRotation of the set worn on the head).
    static engine::Vector3 GetHatOrientation();
    // The drawing of the part in the first set of that name; none when there is no such set.
    static std::shared_ptr<engine::Sprite> GetSprite(const std::string& panoplieName, EPart part);
    // The drawing realPart of the set chosen for the choice partReferent, e.g. the left arm
    // of the worn body piece: GetElementPanoplie(Body, ArmLeft).
    static std::shared_ptr<engine::Sprite> GetElementPanoplie(EPart partReferent, EPart realPart);
    // Back to a new game's dress.
    static void Clear();
  };

  std::vector<Panoplie> panoplies;

  void Read(const nlohmann::json& data) override;

  // The set names in catalogue order, built on first use and kept (rebuilt when empty).
  const std::vector<std::string>& panopliesName();
  // The set at the index, or none.
  const Panoplie* panoplie(int32_t index) const;
  int32_t panoplieCount() const { return static_cast<int32_t>(panoplies.size()); }

  // The costume catalogue: the resource "CostumeSettings", or an empty one when there is none.
  static CostumeSettings* instance();
  // Uses this catalogue from now on (tests, tools).
  static void SetInstance(CostumeSettings* settings);

  // Rebuilds the unlock list from the save's gift flags and the levels' costume pieces.
  static void LoadPlayerData();
  // Adds the key of the costume piece of that level (the win sequence, when its gift was taken).
  static void UnlockCostume(int worldID, int levelID);
  // False while there is no unlock list yet.
  static bool IsCostumeUnlocks(const std::string& panoplie, EPart part);
  // The unlock list, or none before the first LoadPlayerData / UnlockCostume.
  static const std::vector<std::string>* elementsUnlock();
  // No unlock list and a new game's dress (engine reset).
  static void ClearPlayerData();

 private:
  std::vector<std::string> _panopliesName;
  static inline std::optional<std::vector<std::string>> _elementsUnlock;
};

// "[Costume] " + the piece + what happened to it, as information.
void LogCostume(const CostumeSettings::PanopliePart& piece, const char* what);

}  // namespace vardeno::brookmere::data
