#pragma once
// A catalogue and a costume catalogue made in code, so each test shows the shape it needs,
// and helpers to read the save file's members back.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/serialization/nrbf_graph.h"
#include "engine/serialization/nrbf_writer.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/player_save.h"
#include "game/progress/player_save_format.h"
#include "game/tiles/costume_settings.h"
#include "tests/support/engine_test.h"

namespace progresstest {

namespace bd = vardeno::brookmere::data;
using Bytes = std::vector<uint8_t>;

// One level of a test world: its friend's template name (none when empty) and gift piece.
struct LevelEntry {
  std::string friendName;
  std::string costume;
  bd::EPart part = bd::EPart::Head;
};

// A plain sprite named for what it stands for.
inline bd::CostumeSprite TestSprite(const std::string& name) {
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  auto sprite = engine::Sprite::Create(texture);
  sprite->name = name;
  return bd::CostumeSprite(sprite);
}

// Sets named like the shipped ones, each drawing a plain sprite named "<set>/<part>", with a
// hat angle of the name's length; made the costume catalogue in use.
inline bd::CostumeSettings* MakeCostumes(const std::vector<std::string>& names) {
  auto* settings = engine::Resources::CreateInstance<bd::CostumeSettings>();
  for (const std::string& n : names) {
    bd::CostumeSettings::Panoplie p;
    p.name = n;
    p.hat = TestSprite(n + "/Head");
    p.hatRotation = static_cast<float>(n.size());
    p.chestInventory = TestSprite(n + "/BodyInventory");
    p.chest = {TestSprite(n + "/Chest0"), TestSprite(n + "/Chest1")};
    p.armsRight = TestSprite(n + "/ArmRight");
    p.armsLeft = TestSprite(n + "/ArmLeft");
    p.pants_full = {TestSprite(n + "/PantsFull0"), TestSprite(n + "/PantsFull1")};
    p.leg = TestSprite(n + "/Leg");
    p.pant = TestSprite(n + "/Pant");
    p.followerHat = TestSprite(n + "/Follower");
    settings->panoplies.push_back(std::move(p));
  }
  bd::CostumeSettings::SetInstance(settings);
  return settings;
}

class SaveTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    testsupport::EngineTest::SetUp();
    bd::PlayerSave::SetPath("");
    Costumes({"default", "pirate", "explorer", "wizard"});
  }

  // Worlds with that many plain levels each.
  static bd::GlobalGameSettings* Catalogue(const std::vector<int>& levelsPerWorld) {
    std::vector<std::vector<LevelEntry>> worlds;
    for (int n : levelsPerWorld) worlds.emplace_back(static_cast<size_t>(n));
    return CatalogueWith(worlds);
  }

  static bd::GlobalGameSettings* CatalogueWith(const std::vector<std::vector<LevelEntry>>& worlds) {
    auto* catalogue = engine::Resources::CreateInstance<bd::GlobalGameSettings>();
    catalogue->name = "GlobalGameSettings";
    for (size_t k = 0; k < worlds.size(); ++k) {
      auto* world = engine::Resources::CreateInstance<bd::WorldConfiguration>();
      world->name = "World " + std::to_string(k);
      for (const LevelEntry& entry : worlds[k]) {
        bd::WorldConfiguration::Level level;
        if (!entry.friendName.empty()) {
          std::string path = "SecondaryCharacters/" + entry.friendName;
          std::string name = entry.friendName;
          engine::Resources::RegisterTemplate(path, [name] { return engine::GameObject::Create(name); });
          level.friend_ = bd::TemplateRef(path);
        }
        level.costume = {entry.costume, entry.part};
        world->levels.push_back(std::move(level));
      }
      catalogue->worlds.emplace_back(world);
    }
    bd::GlobalGameSettings::SetInstance(catalogue);
    return catalogue;
  }

  static bd::CostumeSettings* Costumes(const std::vector<std::string>& names) { return MakeCostumes(names); }

  static Bytes FileBytes() { return engine::Storage::ReadFile(bd::PlayerSave::path()).value_or(Bytes{}); }
  static void WriteSaveFile(const Bytes& bytes) {
    ASSERT_TRUE(engine::Storage::WriteFileAtomic(bd::PlayerSave::path(), bytes.data(), bytes.size()));
  }

  // The file's members by name, values as text ("4", "true").
  static std::map<std::string, std::string> FileMembers() {
    auto members = bd::save_format::ListMembers(FileBytes());
    EXPECT_TRUE(members.ok()) << members.error();
    std::map<std::string, std::string> out;
    if (members.ok())
      for (const auto& m : *members) out[m.name] = m.value;
    return out;
  }
  static std::vector<std::string> FileMemberNames() {
    std::vector<std::string> out;
    auto members = bd::save_format::ListMembers(FileBytes());
    if (members.ok())
      for (const auto& m : *members) out.push_back(m.name);
    return out;
  }

  // A save file of that shape: every world Available, level 0 Available, the rest Locked.
  static Bytes FreshFileFor(const std::vector<int>& levelsPerWorld) {
    bd::save_format::Contents c;
    for (int n : levelsPerWorld) {
      bd::PlayerSave::World w;
      w.levels.resize(static_cast<size_t>(n));
      w.levels[0].status = bd::EStatus::Available;
      c.data.push_back(w);
    }
    auto bytes = bd::save_format::Write(c);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? *bytes : Bytes{};
  }
};

}  // namespace progresstest
