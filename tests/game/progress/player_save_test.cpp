// The player save: fresh saves, the progress rules of a won level, reading files of other
// shapes and versions, and what a write leaves on disk.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "game/progress/progress_rules.h"
#include "game/progress/puzzle_settings.h"
#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::EStatus;
using bd::PlayerSave;
namespace progress = bd::progress;

using PlayerSaveTest = SaveTest;

// Plays through a win in the order the game's rules expect: the puzzle is set up, the level is
// recorded as won, then the step after the win opens what follows. A failed ASSERT leaves this
// helper before RecordAfterWin, but the calling test carries on.
void WinLevel(int world, int level, bool friendCollected = false, bool gift = false) {
  progress::RecordPuzzleSetUp(world);
  ASSERT_TRUE(progress::RecordLevelWon(world, level, friendCollected, gift));
  progress::RecordAfterWin(world, level);
}

TEST_F(PlayerSaveTest, FirstStartWritesNothingUntilAStatusChanges) {
  Catalogue({2, 3, 1});
  // Starting without a file fills the memory with a fresh save but does not write it; reading a
  // status does not write either. The first changed status does.
  PlayerSave::LoadOrCreat();
  EXPECT_FALSE(PlayerSave::Exist());
  EXPECT_EQ(PlayerSave::WorldCount(), 3);
  EXPECT_EQ(PlayerSave::GetLevelStatus(1, 2), EStatus::Locked);
  EXPECT_FALSE(PlayerSave::Exist());

  ASSERT_TRUE(PlayerSave::SetNewWorldStatus(2, EStatus::Available));
  ASSERT_TRUE(PlayerSave::Exist());
  EXPECT_EQ(PlayerSave::path(), engine::Storage::PersistentDataPath().string() + "/PlayerSave/save.sps");

  auto m = FileMembers();
  // A world's entry holds its index plus its status. Available is 2, so worlds 0, 1 and 2 are
  // stored as 2, 3 and 4.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(m["~" + std::to_string(k)], std::to_string(k + 2)) << "world " << k;
  // The first level of each world starts Available, stored as 2, and the others Locked, stored as
  // 0.
  EXPECT_EQ(m["'00"], "2");
  EXPECT_EQ(m["'01"], "0");
  EXPECT_EQ(m["'10"], "2");
  EXPECT_EQ(m["'11"], "0");
  EXPECT_EQ(m["'12"], "0");
  EXPECT_EQ(m["'20"], "2");
  // There are 8 general entries, one per world and three per level (status, gift, friend). With 2
  // + 3 + 1 = 6 levels that makes 8 + 3 + 18 = 29.
  EXPECT_EQ(m.size(), 8u + 3u + 3u * 6u);
}

// Values left from an earlier game are set first, to see which of them a fresh save clears. The
// two shown flags and the three dress indices go back to their start; isTimbreDisable and the
// inventory notification stay.
TEST_F(PlayerSaveTest, AFreshSaveClearsTheShownFlagsAndTheDressButKeepsTheStamp) {
  auto* catalogue = Catalogue({1});
  catalogue->wasIntroductionDisplayed = true;
  catalogue->wasEndingDisplayed = true;
  catalogue->isTimbreDisable = true;
  bd::CostumeSettings::PlayerSettings::panoplieSaved = {2, 1, 3};
  bd::CostumeSettings::PlayerSettings::isInventoryNotication = true;

  PlayerSave::LoadOrCreat();
  EXPECT_FALSE(catalogue->wasIntroductionDisplayed);
  EXPECT_FALSE(catalogue->wasEndingDisplayed);
  EXPECT_TRUE(catalogue->isTimbreDisable);
  EXPECT_EQ(bd::CostumeSettings::PlayerSettings::panoplieSaved, (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_TRUE(bd::CostumeSettings::PlayerSettings::isInventoryNotication);
}

// What the player picked up on the way through the level: the friend, the gift, both or neither.
struct WinCase {
  bool friendCollected;
  bool gift;
};

class WinLevelZero : public PlayerSaveTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinLevelZero, MarksItCompletAndOpensTheNextWithTheWalksFlags) {
  // Five levels are used so that the one after the next exists and can be seen to stay Locked. The
  // first has both a friend and a gift to collect.
  CatalogueWith({{{"Ecureuil", "pirate", bd::EPart::Head}, {}, {}, {}, {}}});
  WinLevel(0, 0, GetParam().friendCollected, GetParam().gift);
  auto m = FileMembers();
  EXPECT_EQ(m["'00"], "4");
  EXPECT_EQ(m["'01"], "2");
  EXPECT_EQ(m["'02"], "0");
  // The two flags are stored under different marks, "`" for the gift and "|" for the friend, so a
  // mix-up of the two shows in the cases where just one is true.
  EXPECT_EQ(m["`00"], GetParam().gift ? "true" : "false");
  EXPECT_EQ(m["|00"], GetParam().friendCollected ? "true" : "false");
  EXPECT_EQ(m["~0"], "2");
  // The costume piece is unlocked by the collected gift and not by winning the level.
  EXPECT_EQ(bd::CostumeSettings::IsCostumeUnlocks("pirate", bd::EPart::Head), GetParam().gift);
}

// All four combinations of the two flags are run.
INSTANTIATE_TEST_SUITE_P(Walks, WinLevelZero,
                         ::testing::Values(WinCase{false, false}, WinCase{true, false}, WinCase{false, true},
                                           WinCase{true, true}));

TEST_F(PlayerSaveTest, WinningALevelAgainOpensTheNextAgainEvenWhenItWasComplet) {
  Catalogue({3});
  WinLevel(0, 0);
  WinLevel(0, 1);
  ASSERT_EQ(FileMembers()["'01"], "4");
  WinLevel(0, 0);
  auto m = FileMembers();
  EXPECT_EQ(m["'00"], "4");
  // Winning level 0 sets level 1 to Available without looking at its old status, so its stored 4
  // drops back to 2. Level 2, opened by the earlier win, is not touched.
  EXPECT_EQ(m["'01"], "2");
  EXPECT_EQ(m["'02"], "2");
}

TEST_F(PlayerSaveTest, WinningTheLastLevelOfWorldTwoStoresSix) {
  Catalogue({1, 2, 2});
  WinLevel(2, 0);
  // Recording the step again after WinLevel shows its answer: level 1 follows level 0 in this
  // world, so play goes on there.
  EXPECT_EQ(progress::RecordAfterWin(2, 0), progress::EAfterWin::NextLevel);
  WinLevel(2, 1);
  auto m = FileMembers();
  // This is world 2 plus Complet, which is 4. The worlds not played stay Available: 0 + 2 and 1 +
  // 2.
  EXPECT_EQ(m["~2"], "6");
  EXPECT_EQ(m["~0"], "2");
  EXPECT_EQ(m["~1"], "3");
  EXPECT_TRUE(PlayerSave::IsWorldIDLastWin(2));
  EXPECT_FALSE(PlayerSave::IsWorldIDLastWin(1));
  EXPECT_EQ(PlayerSave::LastWorldPlayedId(), 2);
  // Resetting forgets which world was won last but keeps the one played last.
  PlayerSave::ResetLastLevelWin();
  EXPECT_FALSE(PlayerSave::IsWorldIDLastWin(2));
  EXPECT_EQ(PlayerSave::LastWorldPlayedId(), 2);
}

TEST_F(PlayerSaveTest, CompletingEveryWorldAsksForTheEndingOnce) {
  auto* catalogue = Catalogue({1, 1});
  progress::RecordPuzzleSetUp(0);
  ASSERT_TRUE(progress::RecordLevelWon(0, 0, false, false));
  // World 1 is still open after this win, so the player returns to the menu.
  EXPECT_EQ(progress::RecordAfterWin(0, 0), progress::EAfterWin::Menu);
  ASSERT_TRUE(progress::RecordLevelWon(1, 0, false, false));
  // Now both worlds are complete and the ending has not been shown, so it is asked for and the
  // flag is set at the same time.
  EXPECT_EQ(progress::RecordAfterWin(1, 0), progress::EAfterWin::Ending);
  EXPECT_TRUE(catalogue->wasEndingDisplayed);
  // Set after the world's status was saved: it waits for the next save.
  EXPECT_EQ(FileMembers()["ending"], "false");
  ASSERT_TRUE(progress::RecordLevelWon(1, 0, false, false));
  EXPECT_EQ(FileMembers()["ending"], "true");
  // The flag is already set, so winning the last world once more leads to the menu and not to the
  // ending again.
  EXPECT_EQ(progress::RecordAfterWin(1, 0), progress::EAfterWin::Menu);
}

// The statuses are 0, 2, 3 and 4; 1 is a gap in the numbering and becomes Available like the
// values outside the range. The last two cases are the ends of the 16-bit range.
TEST_F(PlayerSaveTest, StictEnumKeepsTheFourStatusesAndTurnsTheRestIntoAvailable) {
  const std::pair<int, EStatus> cases[] = {
      {0, EStatus::Locked},     {1, EStatus::Available},  {2, EStatus::Available}, {3, EStatus::OnGoing},
      {4, EStatus::Complet},    {5, EStatus::Available},  {-1, EStatus::Available}, {6, EStatus::Available},
      {32767, EStatus::Available}, {-32768, EStatus::Available},
  };
  for (auto [value, expected] : cases) EXPECT_EQ(PlayerSave::StictEnum(value), expected) << value;
}

TEST_F(PlayerSaveTest, StatusesOutsideTheEnumerationReadBackAsAvailable) {
  Catalogue({2, 2});
  // The file is put together with the format code, because odd statuses such as 1, 5 and -3 are
  // needed on disk exactly as they are.
  bd::save_format::Contents c;
  c.data.resize(2);
  c.data[0].status = EStatus::Complet;
  c.data[0].levels = {{EStatus::OnGoing, false, false}, {static_cast<EStatus>(1), false, false}};
  // "~1" holds 6: world 1, value 5.
  c.data[1].status = static_cast<EStatus>(5);
  c.data[1].levels = {{static_cast<EStatus>(-3), false, false}, {EStatus::Locked, false, false}};
  auto bytes = bd::save_format::Write(c);
  ASSERT_TRUE(bytes.ok());
  WriteSaveFile(*bytes);
  ASSERT_EQ(FileMembers()["~1"], "6");

  PlayerSave::LoadOrCreat();
  ASSERT_EQ(PlayerSave::lastLoadError(), "");
  EXPECT_EQ(PlayerSave::GetWorldStatus(0), EStatus::Complet);
  // Reading takes the world index off again: 6 - 1 = 5, which is no status and so becomes
  // Available.
  EXPECT_EQ(PlayerSave::GetWorldStatus(1), EStatus::Available);
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::OnGoing);
  // The stored 1 and -3 both turn into Available, while the valid 3 and 0 are kept as OnGoing and
  // Locked.
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 1), EStatus::Available);
  EXPECT_EQ(PlayerSave::GetLevelStatus(1, 0), EStatus::Available);
  EXPECT_EQ(PlayerSave::GetLevelStatus(1, 1), EStatus::Locked);
}

TEST_F(PlayerSaveTest, AFileForFewerWorldsIsUnreadableAndKeptAside) {
  Catalogue({1, 1, 1});
  // The file holds the entries "~0" and "~1", but a catalogue of three worlds also looks for "~2".
  const Bytes twoWorlds = FreshFileFor({1, 1});
  WriteSaveFile(twoWorlds);
  engine::LogCapture log;

  PlayerSave::LoadOrCreat();
  EXPECT_EQ(PlayerSave::lastLoadError(), "member \"~2\" is missing");
  EXPECT_TRUE(log.Contains("PlayerSave: cannot read " + PlayerSave::path() + ": member \"~2\" is missing"));
  EXPECT_EQ(PlayerSave::WorldCount(), 3);
  // The unreadable file has been moved to a name ending in ".damaged" with its bytes unchanged, so
  // no save exists under the usual name and the next write cannot overwrite the old progress.
  EXPECT_FALSE(PlayerSave::Exist());
  EXPECT_EQ(engine::Storage::ReadFile(PlayerSave::path() + ".damaged").value_or(Bytes{}), twoWorlds);

  // The first change after the failed load writes a complete new file with all three worlds.
  ASSERT_TRUE(PlayerSave::SetLevelStatus(2, 0, EStatus::Available));
  EXPECT_EQ(FileMembers().count("~2"), 1u);
}

TEST_F(PlayerSaveTest, AFileForMoreWorldsAndLevelsReadsTheOnesTheCatalogueHas) {
  Catalogue({1, 2});
  bd::save_format::Contents c;
  // The file has three worlds with 2, 3 and 1 levels, the catalogue two worlds with 1 and 2. The
  // surplus must be ignored without making the file unreadable.
  c.data.resize(3);
  c.data[0].levels = {{EStatus::Complet, true, false}, {EStatus::Available, false, false}};
  c.data[1].levels = {{EStatus::Complet, false, true}, {EStatus::Complet, true, true}, {EStatus::Available, false, false}};
  c.data[2].status = EStatus::Complet;
  c.data[2].levels = {{EStatus::Complet, true, true}};
  auto bytes = bd::save_format::Write(c);
  ASSERT_TRUE(bytes.ok());
  WriteSaveFile(*bytes);

  PlayerSave::LoadOrCreat();
  ASSERT_EQ(PlayerSave::lastLoadError(), "");
  EXPECT_EQ(PlayerSave::WorldCount(), 2);
  EXPECT_EQ(PlayerSave::LevelCount(0), 1);
  EXPECT_EQ(PlayerSave::LevelCount(1), 2);
  // In the level entries above, the first flag is the gift and the second the friend. Level (0, 0)
  // has just the gift and level (1, 0) just the friend, so swapped flags would fail here.
  EXPECT_TRUE(PlayerSave::IsGiftCollected(0, 0));
  EXPECT_TRUE(PlayerSave::IsGiftCollected(1, 1));
  EXPECT_TRUE(PlayerSave::IsFriendCollected(1, 0));

  ASSERT_TRUE(PlayerSave::Save());
  auto names = FileMemberNames();
  // Saving writes what the catalogue has and drops the rest: 8 general entries, 2 worlds and three
  // entries for each of the 3 levels, 19 in all.
  EXPECT_EQ(names.size(), 8u + 2u + 3u * 3u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "~2"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "'01"), 0);
}

TEST_F(PlayerSaveTest, AVersionOtherThanOneIsUnreadable) {
  Catalogue({1});
  for (int16_t version : {0, 2, -1}) {
    engine::nrbf::Graph graph;
    auto* save = graph.NewClass(bd::save_format::CLASS_NAME, bd::save_format::LIBRARY_NAME);
    // The version is the single member of this file. The error names it and not one of the many
    // absent members, so the version has to be checked before anything else is read.
    save->Add("version", engine::nrbf::Primitive::Int16(version));
    graph.SetRoot(save);
    auto bytes = engine::nrbf::WriteGraph(graph);
    ASSERT_TRUE(bytes.ok());
    WriteSaveFile(*bytes);
    engine::LogCapture log;
    PlayerSave::LoadOrCreat();
    EXPECT_EQ(PlayerSave::lastLoadError(),
              "version " + std::to_string(version) + ": only version 1 can be read");
    // The capture is created anew for each version, so exactly one error per failed load is
    // expected.
    EXPECT_EQ(log.Messages(engine::ELogLevel::Error).size(), 1u);
    EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Available);
  }
}

TEST_F(PlayerSaveTest, ALoadedSaveSetsTheDressAndTheFlags) {
  auto* catalogue = Catalogue({1});
  bd::save_format::Contents c;
  // The file must cover the catalogue's one world and one level, since a missing member would make
  // it unreadable.
  c.data.resize(1);
  c.data[0].levels.resize(1);
  // Three different values show that each index lands in its own place, and that -1 is kept as it
  // is.
  c.panoplieSaved = {3, -1, 2};
  c.inventory = true;
  c.intro = true;
  c.ending = true;
  c.timbreDisable = true;
  auto bytes = bd::save_format::Write(c);
  ASSERT_TRUE(bytes.ok());
  WriteSaveFile(*bytes);

  PlayerSave::LoadOrCreat();
  EXPECT_EQ(bd::CostumeSettings::PlayerSettings::panoplieSaved, (std::array<int32_t, 3>{3, -1, 2}));
  EXPECT_TRUE(bd::CostumeSettings::PlayerSettings::isInventoryNotication);
  EXPECT_TRUE(catalogue->wasIntroductionDisplayed);
  EXPECT_TRUE(catalogue->wasEndingDisplayed);
  EXPECT_TRUE(catalogue->isTimbreDisable);
}

TEST_F(PlayerSaveTest, TheCostumeChoiceReachesTheDiskWithTheFirstStatusChange) {
  Catalogue({2});
  PlayerSave::LoadOrCreat();
  // Choosing a costume changes the memory and writes nothing. The choice goes to disk with the
  // next save, here the one made by the status change.
  bd::CostumeSettings::PlayerSettings::SetElementPanoplieIndex(bd::EPart::Body, 2);
  EXPECT_FALSE(PlayerSave::Exist());
  ASSERT_TRUE(PlayerSave::SetLevelStatus(0, 1, EStatus::Available));
  auto m = FileMembers();
  EXPECT_EQ(m["-0"], "0");
  // The three dress entries are numbered by part, so the chosen index 2 for the body appears under
  // "-1" and the other two stay 0.
  EXPECT_EQ(m["-1"], "2");
  EXPECT_EQ(m["-2"], "0");
}

TEST_F(PlayerSaveTest, FriendsAreListedInLevelOrderThenInTheOrderCollected) {
  CatalogueWith({{{"Ecureuil"}, {}, {"Lapin"}}, {{"Renard"}}});
  // Levels are collected in the order 2, 1, 0, 2. Level 1 has no friend in the catalogue, so it is
  // marked as collected but adds no name; the second time for level 2 adds nothing either.
  PlayerSave::SetFriendCollected(0, 2);
  PlayerSave::SetFriendCollected(0, 1);
  PlayerSave::SetFriendCollected(0, 0);
  PlayerSave::SetFriendCollected(0, 2);
  auto names = [] {
    std::vector<std::string> out;
    for (engine::GameObject* g : PlayerSave::GetFriendsCollected()) out.push_back(g->name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Lapin", "Ecureuil"}));
  EXPECT_TRUE(PlayerSave::IsFriendCollected(0, 1));

  ASSERT_TRUE(PlayerSave::Save());
  PlayerSave::SetPath("");
  // The file stores a flag per level and not the order of collecting, so after reading it back the
  // friends come in level order: Ecureuil from level 0 before Lapin from level 2.
  PlayerSave::LoadOrCreat();
  EXPECT_EQ(names(), (std::vector<std::string>{"Ecureuil", "Lapin"}));
  PlayerSave::SetFriendCollected(1, 0);
  // A friend collected after the load goes to the end of the list.
  EXPECT_EQ(names(), (std::vector<std::string>{"Ecureuil", "Lapin", "Renard"}));
}

TEST_F(PlayerSaveTest, WipeAndResetDeletesTheFileAndClearsTheShownFlags) {
  auto* catalogue = Catalogue({2});
  WinLevel(0, 0);
  catalogue->wasIntroductionDisplayed = true;
  catalogue->wasEndingDisplayed = true;
  // The flags are saved as true first, so that they are set on disk as well as in memory when
  // everything is wiped.
  ASSERT_TRUE(PlayerSave::Save());

  PlayerSave::WipeAndReset();
  EXPECT_FALSE(PlayerSave::Exist());
  EXPECT_FALSE(catalogue->wasIntroductionDisplayed);
  EXPECT_FALSE(catalogue->wasEndingDisplayed);
  // The progress in memory is a fresh save again, with the first level open and the won one
  // forgotten.
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Available);
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 1), EStatus::Locked);
}

TEST_F(PlayerSaveTest, WipeKeepsTheProgressInMemory) {
  Catalogue({2});
  WinLevel(0, 0);
  // In contrast to WipeAndReset, this removes the file alone. The won level stays Complet in
  // memory, and a later save would write it again.
  PlayerSave::Wipe();
  EXPECT_FALSE(PlayerSave::Exist());
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet);
}

TEST_F(PlayerSaveTest, AFailedWriteLeavesTheOldSaveWholeAndSaysSo) {
  Catalogue({2});
  WinLevel(0, 0);
  // The old bytes are kept to compare with what is on disk after the failed write; they must not
  // be empty, or the comparison would prove nothing.
  const Bytes before = FileBytes();
  ASSERT_FALSE(before.empty());
  // The new file is written next to the old one first; a file size limit of one byte makes
  // that write fail (as a full disk would) whoever runs the test.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
  // again without special rights.
  tiny.rlim_cur = 1;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  engine::LogCapture log;
  // The result is stored and checked later, so that the limit and the signal handler are restored
  // before an assertion can print or leave the test.
  bool saved = PlayerSave::SetLevelStatus(0, 1, EStatus::Complet);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(log.ContainsSubstring("PlayerSave: cannot write " + PlayerSave::path()));
  // The old file is replaced only by a complete new one, so a failed write leaves it byte for byte
  // as it was.
  EXPECT_EQ(FileBytes(), before);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PlayerSave::path()).parent_path()))
    left.push_back(entry.path().filename().string());
  // The partly written file next to the save has been removed as well; nothing but the save is
  // left in the folder.
  EXPECT_EQ(left, std::vector<std::string>{"save.sps"});
}

TEST_F(PlayerSaveTest, ACatalogueTooBigForOneDigitWorldIDsIsNotWritten) {
  // Eleven worlds would need the index 10, which has two digits, while entries such as "'00" have
  // room for one digit per world.
  Catalogue(std::vector<int>(11, 1));
  engine::LogCapture log;
  EXPECT_FALSE(PlayerSave::SetLevelStatus(0, 0, EStatus::Complet));
  EXPECT_FALSE(PlayerSave::Exist());
  EXPECT_TRUE(log.ContainsSubstring("a save names at most 10 worlds"));
}

TEST_F(PlayerSaveTest, IDsOutsideTheCatalogueAreLoggedAndChangeNothing) {
  Catalogue({1});
  engine::LogCapture log;
  // Reading outside the catalogue answers Locked, so an unknown level cannot be mistaken for one
  // that may be played.
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 1), EStatus::Locked);
  EXPECT_EQ(PlayerSave::GetWorldStatus(-1), EStatus::Locked);
  EXPECT_FALSE(PlayerSave::SetLevelStatus(3, 0, EStatus::Complet));
  PlayerSave::SetGiftCollected(0, 5);
  PlayerSave::SetFriendCollected(1, 0);
  EXPECT_FALSE(PlayerSave::Exist());
  // Each of the five calls above logs exactly one error, and asking whether the file exists adds
  // none.
  EXPECT_EQ(log.Messages(engine::ELogLevel::Error).size(), 5u);
  EXPECT_TRUE(log.Contains("PlayerSave.SetLevelStatus: no world 3 in the save"));
}

TEST_F(PlayerSaveTest, TheGiftPictureComesFromTheWorldBeingPlayed) {
  CatalogueWith({{{"", "pirate", bd::EPart::Head}, {"", "wizard", bd::EPart::Body}}, {{"", "explorer", bd::EPart::Legs}}});
  bd::PuzzleSettings::isFromSingleLevel = true;
  // No world has been selected yet, so there is no level to take a gift from and the answer is
  // null.
  EXPECT_EQ(PlayerSave::GetGiftSpriteByLevel(0, 0), nullptr);

  bd::PuzzleSettings::SelectWorld(0);
  bd::PuzzleSettings::SelectLevel(0, 1);
  ASSERT_NE(PlayerSave::GetGiftSpriteByLevel(0, 1), nullptr);
  // The body has a picture of its own for the inventory, so the name ends in "BodyInventory"; for
  // the head below the ordinary piece is used.
  EXPECT_EQ(PlayerSave::GetGiftSpriteByLevel(0, 1)->name, "wizard/BodyInventory");
  // The world argument is not used.
  EXPECT_EQ(PlayerSave::GetGiftSpriteByLevel(1, 0)->name, "pirate/Head");
}

}  // namespace
}  // namespace progresstest
