// A won level reaches the disk in one write: nothing is written until the whole win is in
// memory, and the file then holds what the two-step record used to leave at its end.
#include "game/progress/progress_rules.h"
#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::EStatus;
using bd::PlayerSave;
namespace progress = bd::progress;

using WinRecordTest = SaveTest;

// While the batch is open the setters change memory and still return true, but no file appears.
// `LoadOrCreat` alone doesn't create one either, or the first `Exist` check would fail.
TEST_F(WinRecordTest, ABatchWritesOnceAtItsCommit) {
  Catalogue({3});
  PlayerSave::LoadOrCreat();
  {
    PlayerSave::SaveBatch batch;
    EXPECT_TRUE(PlayerSave::SetLevelStatus(0, 0, EStatus::Complet));
    EXPECT_FALSE(PlayerSave::Exist()) << "held until the commit";
    EXPECT_TRUE(PlayerSave::SetLevelStatus(0, 1, EStatus::Available));
    EXPECT_FALSE(PlayerSave::Exist());
    EXPECT_TRUE(batch.Commit());
    EXPECT_TRUE(PlayerSave::Exist());
  }
  // Drops the save in memory, so the two statuses below come from the file.
  PlayerSave::Forget();
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet);
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 1), EStatus::Available);
}

TEST_F(WinRecordTest, TheOneWriteHoldsWhatTheTwoStepRecordLeftAtItsEnd) {
  struct Case {
    std::vector<int> worlds;
    int world, level;
    bool friendMet, gift;
    progress::EAfterWin next;
  } cases[] = {
      {{3}, 0, 0, true, true, progress::EAfterWin::NextLevel},
      {{2, 1}, 0, 1, false, true, progress::EAfterWin::Menu},
      {{1}, 0, 0, true, false, progress::EAfterWin::Ending},
  };
  for (const Case& c : cases) {
    auto record = [&](bool oneWrite) {
      // Set up and torn down by hand, so both recordings start from the same clean state; the
      // file's bytes are taken before `TearDown`.
      SetUp();
      CatalogueWith({std::vector<LevelEntry>(static_cast<size_t>(c.worlds[0]), LevelEntry{"Lapin", "pirate"})});
      if (c.worlds.size() > 1) Catalogue(c.worlds);
      progress::RecordPuzzleSetUp(c.world);
      progress::EAfterWin next;
      if (oneWrite) {
        next = progress::RecordWin(c.world, c.level, c.friendMet, c.gift);
      } else {
        EXPECT_TRUE(progress::RecordLevelWon(c.world, c.level, c.friendMet, c.gift));
        next = progress::RecordAfterWin(c.world, c.level);
      }
      EXPECT_EQ(next, c.next);
      Bytes file = FileBytes();
      TearDown();
      return file;
    };
    Bytes twoSteps = record(false);
    Bytes oneWrite = record(true);
    // Two recordings that both wrote nothing would compare equal, so an empty file is ruled out
    // first.
    EXPECT_FALSE(oneWrite.empty());
    EXPECT_EQ(oneWrite, twoSteps) << "world " << c.world << " level " << c.level;
  }
}

}  // namespace
}  // namespace progresstest
