// A game killed while it writes its save: another process saves over and over and is killed at
// a random moment, 200 times. Each time the file on disk must read as one of the saves written,
// and once the folder has been taken again by a starting game no temporary file is left.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::EStatus;
using bd::PlayerSave;

using SaveKillTest = SaveTest;

// Saves for ever, each one different from the last; never returns.
[[noreturn]] void SaveForEver() {
  for (int32_t n = 0;; ++n) {
    PlayerSave::SetLevelStatus(0, n % 4, n % 2 ? EStatus::Complet : EStatus::OnGoing);
    PlayerSave::SetGiftCollected(0, n % 4);
  }
}

TEST_F(SaveKillTest, AKillDuringASaveLeavesTheOldOrTheNewSaveAndNoTemporaryOnceRestarted) {
  Catalogue({4});
  ASSERT_TRUE(PlayerSave::SetLevelStatus(0, 0, EStatus::Complet));
  const std::filesystem::path folder = std::filesystem::path(PlayerSave::path()).parent_path();
  std::mt19937 random(16);
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
  int sawTemporary = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) SaveForEver();
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename() != "save.sps") ++sawTemporary;

    // The game starts again: it takes the folder, then reads its save.
    std::string error;
    ASSERT_TRUE(engine::Storage::LockDataFolder(&error)) << error;
    PlayerSave::SetPath("");
    PlayerSave::LoadOrCreat();
    ASSERT_EQ(PlayerSave::lastLoadError(), "");
    const EStatus first = PlayerSave::GetLevelStatus(0, 0);
    ASSERT_TRUE(first == EStatus::Complet || first == EStatus::OnGoing) << bd::StatusName(first);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    ASSERT_EQ(names, std::vector<std::string>{"save.sps"});
    engine::Storage::UnlockDataFolder();
  }
  // Some kills must have hit a write for the test to show anything.
  EXPECT_GT(sawTemporary, 0);
}

}  // namespace
}  // namespace progresstest
