/*
 * Reads the costume catalogue, resolves a choice and a part to a drawing, and holds the player's
 * choices and unlocks. The catalogue is loaded by the first call to instance() and held until
 * SetInstance replaces it. Choices are stored as indexes into panoplies, so PlayerSettings goes
 * through instance() and panoplie() for each drawing, and an index that fits no set yields none.
 * Choices and unlocks are static: they outlive a change of catalogue and are cleared by
 * ClearPlayerData, which an engine reset also calls.
 */
#include "game/tiles/costume_settings.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "game/tiles/json_fields.h"
#include "toolkit/framework/engine_reset.h"

namespace vardeno::brookmere::data {

namespace {

// Indexed by the value of EPart, so the order must match the enumeration. The names also end the
// unlock keys.
constexpr const char* PART_NAMES[PART_COUNT] = {"Head", "Body",    "Legs", "Follower",     "ArmRight",
                                                "ArmLeft", "Leg", "Pant", "BodyInventory"};

engine::Ref<CostumeSettings>& Held() {
  static engine::Ref<CostumeSettings> held;
  return held;
}

// A test or tool that resets the engine starts a new run: no unlocks, a new game's dress.
[[maybe_unused]] const bool RESET_HOOKED = (tools::OnEngineReset([] {
                                              CostumeSettings::ClearPlayerData();
                                              // With nothing held, the next instance() looks for
                                              // the catalogue again.
                                              CostumeSettings::SetInstance(nullptr);
                                            }),
                                            true);

CostumeSprite ReadSprite(const nlohmann::json& obj, const char* field) { return CostumeSprite(StringOr(obj, field)); }

std::vector<CostumeSprite> ReadSprites(const nlohmann::json& obj, const char* field) {
  std::vector<CostumeSprite> out;
  auto it = obj.find(field);
  // A missing or null field is an empty list, but a lone string is an error, not a list of one.
  if (it == obj.end() || it->is_null()) return out;
  if (!it->is_array()) throw std::runtime_error(std::string(field) + ": must be a list of art paths");
  for (const auto& e : *it) {
    if (!e.is_string()) throw std::runtime_error(std::string(field) + ": must be a list of art paths");
    out.emplace_back(e.get<std::string>());
  }
  return out;
}

}  // namespace

void LogCostume(const CostumeSettings::PanopliePart& piece, const char* what) {
  engine::Log::Info("[Costume] " + piece.panoplieName + " " + PartName(piece.part) + " " + what);
}

std::string PartName(EPart part) {
  auto i = static_cast<int32_t>(part);
  // The check keeps a cast value such as 12 from indexing past the table; it comes back as "12".
  if (i < 0 || i >= PART_COUNT) return std::to_string(i);
  return PART_NAMES[i];
}

// Matches the exact spelling, case included; *out is untouched when nothing matches.
bool ParsePart(std::string_view text, EPart* out) {
  for (int i = 0; i < PART_COUNT; ++i)
    if (text == PART_NAMES[i]) {
      *out = static_cast<EPart>(i);
      return true;
    }
  return false;
}

std::shared_ptr<engine::Sprite> CostumeSettings::Panoplie::GetSprite(EPart part) const {
  static const std::shared_ptr<engine::Sprite> NONE;
  switch (part) {
    case EPart::Head: return hat.Get();
    // Frame 0 stands for an animated piece, here and for the trousers; the empty test is needed
    // because front() requires an element.
    case EPart::Body: return chest.empty() ? NONE : chest.front().Get();
    case EPart::Legs: return pants_full.empty() ? NONE : pants_full.front().Get();
    case EPart::Follower: return followerHat.Get();
    case EPart::ArmRight: return armsRight.Get();
    case EPart::ArmLeft: return armsLeft.Get();
    case EPart::Leg: return leg.Get();
    case EPart::Pant: return pant.Get();
    case EPart::BodyInventory: return chestInventory.Get();
  }
  return NONE;
}

// The Head piece of "pirate" gives "pirate_Head"; IsCostumeUnlocks searches for exactly this text.
std::string CostumeSettings::PanopliePart::Key() const { return panoplieName + "_" + PartName(part); }

void CostumeSettings::Read(const nlohmann::json& data) {
  // Clearing invalidates every pointer handed out by panoplie(), including those the hero keeps
  // until his next SuitUp. The name cache goes too, so that panopliesName() rebuilds it.
  panoplies.clear();
  _panopliesName.clear();
  auto list = data.find("panoplies");
  if (list == data.end()) return;
  if (!list->is_array()) throw std::runtime_error("panoplies: must be a list");
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& e = (*list)[i];
    // An error in a later entry throws with the earlier ones already added: if panoplies[2] is
    // bad, sets 0 and 1 remain.
    if (!e.is_object() || !e.contains("name"))
      throw std::runtime_error("panoplies[" + std::to_string(i) + "]: a set with at least a \"name\"");
    Panoplie p;
    p.name = StringOr(e, "name");
    p.hat = ReadSprite(e, "hat");
    p.hatRotation = FloatOr(e, "hatRotation", 0);
    p.chestInventory = ReadSprite(e, "chestInventory");
    p.chest = ReadSprites(e, "chest");
    p.armsRight = ReadSprite(e, "armsRight");
    p.armsLeft = ReadSprite(e, "armsLeft");
    p.pants_full = ReadSprites(e, "pants_full");
    p.leg = ReadSprite(e, "leg");
    p.pant = ReadSprite(e, "pant");
    p.followerHat = ReadSprite(e, "followerHat");
    p.inventoryBackground = ColorOr(e, "inventoryBackground", engine::Color::White());
    panoplies.push_back(std::move(p));
  }
}

const std::vector<std::string>& CostumeSettings::panopliesName() {
  // Only an empty cache is filled, so sets added directly to panoplies after the first call do not
  // appear until Read clears it.
  if (_panopliesName.empty())
    for (const Panoplie& p : panoplies) _panopliesName.push_back(p.name);
  return _panopliesName;
}

const CostumeSettings::Panoplie* CostumeSettings::panoplie(int32_t index) const {
  // Lets callers pass a stored choice unchecked: -1 for nothing worn, or an index beyond a shorter
  // catalogue, both give none. With 4 sets, 0 to 3 are valid.
  if (index < 0 || index >= panoplieCount()) return nullptr;
  return &panoplies[static_cast<size_t>(index)];
}

CostumeSettings* CostumeSettings::instance() {
  engine::Ref<CostumeSettings>& held = Held();
  if (!held) {
    CostumeSettings* settings = nullptr;
    // Looked up first so that a missing catalogue is not reported as a failed load.
    if (!engine::Resources::FindFile(RESOURCE_NAME, {".json"}).empty())
      settings = engine::Resources::Load<CostumeSettings>(RESOURCE_NAME);
    if (!settings) {
      settings = engine::Resources::CreateInstance<CostumeSettings>();
      settings->name = RESOURCE_NAME;
    }
    held = settings;
  }
  return held.Get();
}

void CostumeSettings::SetInstance(CostumeSettings* settings) { Held() = settings; }

bool CostumeSettings::IsCostumeUnlocks(const std::string& panoplie, EPart part) {
  if (!_elementsUnlock) return false;
  std::string key = PanopliePart{panoplie, part}.Key();
  return std::find(_elementsUnlock->begin(), _elementsUnlock->end(), key) != _elementsUnlock->end();
}

const std::vector<std::string>* CostumeSettings::elementsUnlock() {
  // Points into the static list, so the pointer must not be kept across ClearPlayerData.
  return _elementsUnlock ? &*_elementsUnlock : nullptr;
}

// ---- PlayerSettings ----

int32_t CostumeSettings::PlayerSettings::GetElementPanoplieIndex(EPart part) {
  auto i = static_cast<int32_t>(part);
  // The array has three entries, for Head, Body and Legs; Follower, at 3, already gives -1.
  if (i < 0 || i >= static_cast<int32_t>(panoplieSaved.size())) return -1;
  return panoplieSaved[static_cast<size_t>(i)];
}

void CostumeSettings::PlayerSettings::SetElementPanoplieIndex(EPart part, int32_t index) {
  auto i = static_cast<int32_t>(part);
  if (i < 0 || i >= static_cast<int32_t>(panoplieSaved.size())) {
    engine::Log::Error("[Costume] " + PartName(part) + " is not a costume choice");
    return;
  }
  // The index is stored without a range check; panoplie() does that when the choice is read.
  panoplieSaved[static_cast<size_t>(i)] = index;
}

engine::Vector3 CostumeSettings::PlayerSettings::GetHatOrientation() {
  const Panoplie* p = instance()->panoplie(GetElementPanoplieIndex(EPart::Head));
  return {0, 0, p ? p->hatRotation : 0.0f};
}

std::shared_ptr<engine::Sprite> CostumeSettings::PlayerSettings::GetSprite(const std::string& panoplieName, EPart part) {
  // Catalogue order decides between sets of the same name: the first wins, even if it lacks the
  // part.
  for (const Panoplie& p : instance()->panoplies)
    if (p.name == panoplieName) return p.GetSprite(part);
  return nullptr;
}

std::shared_ptr<engine::Sprite> CostumeSettings::PlayerSettings::GetElementPanoplie(EPart partReferent, EPart realPart) {
  const Panoplie* p = instance()->panoplie(GetElementPanoplieIndex(partReferent));
  // None can mean either that no set is chosen or that the chosen set lacks the drawing.
  return p ? p->GetSprite(realPart) : nullptr;
}

void CostumeSettings::PlayerSettings::Clear() {
  // Index 0 is the first set, not bare; nothing worn would be a negative index.
  panoplieSaved = {0, 0, 0};
  isInventoryNotication = false;
}

void CostumeSettings::ClearPlayerData() {
  PlayerSettings::Clear();
  // Leaves no list at all rather than an empty one, so elementsUnlock() returns null until a list
  // is built again.
  _elementsUnlock.reset();
}

}  // namespace vardeno::brookmere::data
