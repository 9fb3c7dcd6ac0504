// A small save written through the game's own steps, compared byte for byte with the file
// layout spelled out by hand, and read back.
#include "game/progress/progress_rules.h"
#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::EStatus;
using bd::PlayerSave;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The characters of a string; its length prefix is written out beside it.
Bytes Chars(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Two worlds: world 0 with levels 0 and 1, world 1 with level 0. Level 0 of world 0 was won
// with its friend and its gift; head set 1, body set 0, legs set 2; a piece waits in the
// inventory; the introduction was shown.
const Bytes GOLDEN = Cat({
    // Serialization header: record 0, root id 1, header id -1, version 1.0.
    {0x00},
    {0x01, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF},
    {0x01, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00},
    // Library: record 12, id 2, name of 72 bytes.
    {0x0C},
    {0x02, 0x00, 0x00, 0x00},
    {0x48}, Chars("Vardeno.Brookmere, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
    // Class with members and types: record 5, object id 1, class name of 33 bytes, 19 members
    // (N = 8 + W + 3L = 8 + 2 + 3 * 3).
    {0x05},
    {0x01, 0x00, 0x00, 0x00},
    {0x21}, Chars("Vardeno.Brookmere.Data.PlayerSave"),
    {0x13, 0x00, 0x00, 0x00},
    // Member names, each with its one-byte length.
    {0x07}, Chars("version"),
    {0x02}, Chars("~0"),
    {0x03}, Chars("'00"), {0x03}, Chars("`00"), {0x03}, Chars("|00"),
    {0x03}, Chars("'01"), {0x03}, Chars("`01"), {0x03}, Chars("|01"),
    {0x02}, Chars("~1"),
    {0x03}, Chars("'10"), {0x03}, Chars("`10"), {0x03}, Chars("|10"),
    {0x02}, Chars("-0"), {0x02}, Chars("-1"), {0x02}, Chars("-2"),
    {0x09}, Chars("inventory"),
    {0x05}, Chars("intro"),
    {0x06}, Chars("ending"),
    {0x0D}, Chars("timbreDisable"),
    // Binary types: all primitive.
    Bytes(19, 0x00),
    // Primitive types: 7 Int16, 1 Boolean.
    {0x07,                                      // version
     0x07, 0x07, 0x01, 0x01, 0x07, 0x01, 0x01,  // ~0, level 0, level 1
     0x07, 0x07, 0x01, 0x01,                    // ~1, level 0
     0x07, 0x07, 0x07,                          // -0 -1 -2
     0x01, 0x01, 0x01, 0x01},                   // inventory intro ending timbreDisable
    // Library id 2.
    {0x02, 0x00, 0x00, 0x00},
    // Values.
    {0x01, 0x00},  // version 1
    {0x02, 0x00},  // ~0: 0 + Available
    {0x04, 0x00},  // '00 Complet
    {0x01},        // `00 gift taken
    {0x01},        // |00 friend met
    {0x02, 0x00},  // '01 Available
    {0x00},        // `01
    {0x00},        // |01
    {0x03, 0x00},  // ~1: 1 + Available
    {0x02, 0x00},  // '10 Available
    {0x00},        // `10
    {0x00},        // |10
    {0x01, 0x00},  // -0 head: set 1
    {0x00, 0x00},  // -1 body: set 0
    {0x02, 0x00},  // -2 legs: set 2
    {0x01},        // inventory
    {0x01},        // intro
    {0x00},        // ending
    {0x00},        // timbreDisable
    // Message end.
    {0x0B},
});

std::string Hex(const Bytes& bytes) {
  static const char* D = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += (i % 16 == 0) ? '\n' : ' ';
    out += D[bytes[i] >> 4];
    out += D[bytes[i] & 15];
  }
  return out;
}

class SaveGoldenTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    CatalogueWith({{{"Ecureuil", "pirate", bd::EPart::Head}, {}}, {{}}});
  }
};

TEST_F(SaveGoldenTest, AWonLevelIsWrittenByteForByte) {
  PlayerSave::LoadOrCreat();
  bd::CostumeSettings::PlayerSettings::panoplieSaved = {1, 0, 2};
  bd::CostumeSettings::PlayerSettings::isInventoryNotication = true;
  bd::GlobalGameSettings::instance()->wasIntroductionDisplayed = true;
  bd::progress::RecordPuzzleSetUp(0);
  ASSERT_TRUE(bd::progress::RecordLevelWon(0, 0, true, true));
  bd::progress::RecordAfterWin(0, 0);
  EXPECT_EQ(Hex(FileBytes()), Hex(GOLDEN));
}

TEST_F(SaveGoldenTest, TheBytesReadBack) {
  WriteSaveFile(GOLDEN);
  engine::LogCapture log;
  PlayerSave::LoadOrCreat();
  ASSERT_EQ(PlayerSave::lastLoadError(), "");
  EXPECT_EQ(PlayerSave::GetWorldStatus(0), EStatus::Available);
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet);
  EXPECT_TRUE(PlayerSave::IsGiftCollected(0, 0));
  EXPECT_TRUE(PlayerSave::IsFriendCollected(0, 0));
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 1), EStatus::Available);
  EXPECT_EQ(PlayerSave::GetLevelStatus(1, 0), EStatus::Available);
  ASSERT_EQ(PlayerSave::GetFriendsCollected().size(), 1u);
  EXPECT_EQ(PlayerSave::GetFriendsCollected()[0]->name, "Ecureuil");
  EXPECT_EQ(bd::CostumeSettings::PlayerSettings::panoplieSaved, (std::array<int32_t, 3>{1, 0, 2}));
  EXPECT_TRUE(bd::CostumeSettings::PlayerSettings::isInventoryNotication);
  EXPECT_TRUE(bd::GlobalGameSettings::instance()->wasIntroductionDisplayed);
  EXPECT_TRUE(bd::CostumeSettings::IsCostumeUnlocks("pirate", bd::EPart::Head));
  EXPECT_TRUE(log.Contains("[Costume] pirate Head unlocked"));

  // Written again unchanged, it is the same file.
  ASSERT_TRUE(PlayerSave::Save());
  EXPECT_EQ(Hex(FileBytes()), Hex(GOLDEN));
}

}  // namespace
}  // namespace progresstest
