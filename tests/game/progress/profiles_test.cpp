// One profile per child: two children playing different levels keep their own progress and
// costume choice across restarts; the first one's save is the usual file, so a save made
// before profiles existed stays the first child's.
#include <filesystem>

#include "game/progress/profiles.h"
#include "game/progress/progress_rules.h"
#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::EStatus;
using bd::PlayerSave;
using bd::Profiles;
namespace fs = std::filesystem;

class ProfilesTest : public SaveTest {
 protected:
  // A new run of the game: a fresh engine, the catalogue made again, the preferences and the
  // chosen profile's save read back from disk.
  static void Restart() {
    engine::Engine::Instance().Reset();
    engine::Resources::UnloadAll();
    engine::Preferences::Reload();
    bd::CostumeSettings::PlayerSettings::panoplieSaved = {0, 0, 0};
    MakeCostumes({"default", "pirate", "explorer", "wizard"});
    Catalogue({3, 2});
    Profiles::Apply();
    PlayerSave::LoadOrCreat();
  }
  static void WinLevel(int world, int level) {
    bd::progress::RecordPuzzleSetUp(world);
    ASSERT_TRUE(bd::progress::RecordLevelWon(world, level, false, false));
    bd::progress::RecordAfterWin(world, level);
  }
  static void Dress(std::array<int32_t, 3> costume) {
    bd::CostumeSettings::PlayerSettings::panoplieSaved = costume;
    ASSERT_TRUE(PlayerSave::Save());
  }
};

TEST_F(ProfilesTest, TwoChildrenKeepTheirOwnProgressAndCostumeAcrossRestarts) {
  const fs::path data = engine::Storage::PersistentDataPath();
  // A save from before profiles: the first level of the first world won.
  Catalogue({3, 2});
  PlayerSave::LoadOrCreat();
  WinLevel(0, 0);
  Dress({1, 0, 0});
  ASSERT_TRUE(fs::exists(data / "PlayerSave" / "save.sps"));

  Restart();
  EXPECT_EQ(Profiles::Selected(), 0);
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet) << "the old save is the first child's";

  // The third child starts afresh and plays the second world.
  ASSERT_TRUE(Profiles::Select(2));
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Available);
  EXPECT_EQ(bd::CostumeSettings::PlayerSettings::panoplieSaved, (std::array<int32_t, 3>{0, 0, 0}));
  WinLevel(1, 0);
  WinLevel(1, 1);
  Dress({3, 2, 1});
  EXPECT_TRUE(fs::exists(data / "PlayerSave" / "profile3" / "save.sps"));

  struct Expect {
    int32_t profile;
    EStatus w0l0, w0l1, w1l0, w1l1;
    std::array<int32_t, 3> costume;
  };
  const Expect first{0, EStatus::Complet, EStatus::Available, EStatus::Available, EStatus::Locked, {1, 0, 0}};
  const Expect third{2, EStatus::Available, EStatus::Locked, EStatus::Complet, EStatus::Complet, {3, 2, 1}};
  // The restart reads the third child back (the choice is remembered), then each in turn.
  for (const Expect& e : {third, first, third, first}) {
    SCOPED_TRACE("profile " + std::to_string(e.profile));
    Restart();
    if (Profiles::Selected() != e.profile) {
      ASSERT_TRUE(Profiles::Select(e.profile));
    }
    EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), e.w0l0);
    EXPECT_EQ(PlayerSave::GetLevelStatus(0, 1), e.w0l1);
    EXPECT_EQ(PlayerSave::GetLevelStatus(1, 0), e.w1l0);
    EXPECT_EQ(PlayerSave::GetLevelStatus(1, 1), e.w1l1);
    EXPECT_EQ(bd::CostumeSettings::PlayerSettings::panoplieSaved, e.costume);
  }
  EXPECT_TRUE(Profiles::HasSave(0));
  EXPECT_FALSE(Profiles::HasSave(1));
  EXPECT_TRUE(Profiles::HasSave(2));
}

TEST_F(ProfilesTest, AProfileOutOfRangeChangesNothing) {
  Catalogue({1});
  ASSERT_TRUE(Profiles::Select(1));
  for (int32_t bad : {-1, Profiles::PROFILE_COUNT}) EXPECT_FALSE(Profiles::Select(bad));
  EXPECT_EQ(Profiles::Selected(), 1);
  // A damaged preference reads as the first profile.
  engine::Preferences::SetInt(Profiles::PREFERENCE_KEY, 9);
  EXPECT_EQ(Profiles::Selected(), 0);
}

}  // namespace
}  // namespace progresstest
