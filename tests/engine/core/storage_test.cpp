/*
 * Exercises the engine's file-backed data on real files: typed assets and texts found under
 * resource roots, preferences with their save and reload, and the storage calls for capped reads,
 * atomic writes and the data folder lock. Most fixtures and files sit below
 * Storage::PersistentDataPath(). Failures are expected as an empty or null result with a logged or
 * returned reason, and the tests compare parts of that text. Two tests of the random generators,
 * which touch no files, close the set.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "tests/support/engine_test.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Settings : Asset {
  ENGINE_ASSET(Settings)
  int lives = 0;
  std::string title;
  // The field lives is required: at() throws when it is absent, which the loader reports as a
  // malformed asset. The title is optional and falls back to an empty string.
  void Read(const nlohmann::json& j) override {
    lives = j.at("lives").get<int>();
    title = j.value("title", "");
  }
};

// A second asset type with no fields, used to check that Load refuses a file of another type and
// that LoadAll skips it.
struct Other : Asset {
  ENGINE_ASSET(Other)
  void Read(const nlohmann::json&) override {}
};

class ResourceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = Storage::PersistentDataPath() / "res";
    // An output stream does not create folders, so both levels must exist before the writes below.
    fs::create_directories(root / "Folder" / "Deeper");
    Write("Good", R"({"$type": "Settings", "lives": 3, "title": "Île"})");
    Write("Folder/B", R"({"$type": "Settings", "lives": 2})");
    Write("Folder/A", R"({"$type": "Settings", "lives": 1})");
    Write("Folder/Deeper/C", R"({"$type": "Settings", "lives": 4})");
    Write("Folder/NotMine", R"({"$type": "Other"})");
    // Cut off after the colon, so parsing itself fails. The next file parses well but lacks a
    // required field, which reaches a different report.
    Write("Broken", R"({"$type": "Settings", "lives": )");
    Write("MissingField", R"({"$type": "Settings"})");
    Write("Wrong", R"({"$type": "Other"})");
    std::ofstream(root / "version.txt") << "1.2.3";
    // The roots are global state. They are kept here and put back in TearDown, so later tests do
    // not search this fixture's folder.
    previousRoots = Resources::Roots();
    Resources::SetRoots({root});
  }
  void TearDown() override {
    Resources::SetRoots(previousRoots);
    EngineTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the text has left its buffer
  // before a test loads the file.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / (rel + ".json")) << text; }
  fs::path root;
  std::vector<fs::path> previousRoots;
};

TEST_F(ResourceTest, LoadsOnceAndShares) {
  Settings* a = Resources::Load<Settings>("Good");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->lives, 3);
  EXPECT_EQ(a->title, "Île");
  EXPECT_EQ(a->name, "Good");
  // A leading slash makes no difference to the lookup, and the same object comes back rather than
  // a second copy.
  EXPECT_EQ(Resources::Load<Settings>("/Good"), a);
}

TEST_F(ResourceTest, ReportsEveryBadAssetAndGivesNone) {
  struct Case {
    const char* path;
    const char* logPart;
  } cases[] = {{"Nowhere", "no asset at \"Nowhere\""},
               {"Broken", "Broken.json is not a JSON object"},
               {"MissingField", "MissingField.json is malformed"},
               {"Wrong", "holds a Other, not a Settings"},
               {"../escape", "no asset at"}};
  for (auto& c : cases) {
    // A new capture for each case, so a message from an earlier case cannot satisfy a later one.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Settings>(c.path), nullptr) << c.path;
    EXPECT_TRUE(log.ContainsSubstring(c.logPart)) << c.path;
  }
}

TEST_F(ResourceTest, LoadAllOfAFolderInPathOrderAndOfTheTypeOnly) {
  // Slashes around the folder are accepted and subfolders are searched too. B was written before
  // A, so the order 1, 2, 4 comes from the paths and not from the time of writing. NotMine is left
  // out because of its type.
  auto all = Resources::LoadAll<Settings>("/Folder/");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->lives, 1);
  EXPECT_EQ(all[1]->lives, 2);
  EXPECT_EQ(all[2]->lives, 4);
  EXPECT_EQ(all[2]->path, "Folder/Deeper/C");
}

TEST_F(ResourceTest, Texts) {
  EXPECT_EQ(Resources::LoadText("version").value_or(""), "1.2.3");
  // A missing text gives an empty optional, which a caller can tell apart from an empty file.
  EXPECT_FALSE(Resources::LoadText("mailinfo").has_value());
}

class StorageTest : public testsupport::EngineTest {};

TEST_F(StorageTest, PreferencesPersistOnlyOnSave) {
  Preferences::SetInt("countState", 3);
  Preferences::SetString("rateme", "later");
  Preferences::SetFloat("volume", 0.5f);
  EXPECT_TRUE(Preferences::HasKey("countState"));
  EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
  EXPECT_EQ(Preferences::GetInt("rateme", -1), -1) << "a string is not an integer";
  // Drops the values held in memory and goes back to what is on disk, where nothing has been saved
  // yet.
  Preferences::Reload();
  EXPECT_FALSE(Preferences::HasKey("countState")) << "nothing reached the disk without Save";
  Preferences::SetInt("countState", 3);
  Preferences::SetString("rateme", "later");
  ASSERT_TRUE(Preferences::Save());
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("countState"), 3);
  EXPECT_EQ(Preferences::GetString("rateme"), "later");
  Preferences::DeleteKey("rateme");
  EXPECT_FALSE(Preferences::HasKey("rateme"));
}

TEST_F(StorageTest, DamagedPreferencesStartEmptyAndAreKeptAside) {
  const fs::path file = Storage::PersistentDataPath() / Preferences::FILE_NAME;
  // The suffix is added to the full file name, so the set-aside copy sits next to the original.
  const fs::path aside = file.string() + ".damaged";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* logPart;
  } cases[] = {
      {"not JSON", [&] { Storage::WriteTextAtomic(file, "{not json"); }, "is damaged"},
      {"a JSON list", [&] { Storage::WriteTextAtomic(file, "[1, 2]"); }, "is damaged"},
      {"a folder", [&] { fs::create_directories(file / "inside"); }, "is not a regular file"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the copy of the previous round, so the check below proves that this round made its
    // own. It has to be remove_all because the folder case leaves a folder with something in it.
    fs::remove_all(aside);
    c.make();
    Preferences::Reload();
    // Starts after Reload and still has to see the message, so the file is read at the first
    // access and not by Reload.
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("shown", 0), 0);
    EXPECT_TRUE(log.ContainsSubstring(c.logPart));
    EXPECT_TRUE(log.ContainsSubstring("kept as " + aside.string()));
    EXPECT_TRUE(fs::exists(aside));
    // With the damaged entry moved aside, its path is free again for an ordinary save.
    Preferences::SetInt("shown", 1);
    EXPECT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("shown", 0), 1);
    // The next case puts a folder or a pipe at this same path, which would fail if the saved file
    // were still there.
    fs::remove(file);
  }
}

TEST_F(StorageTest, ReadsTakeRegularFilesOfAtMostTheCapAndSayWhyNot) {
  const fs::path dir = Storage::PersistentDataPath();
  ASSERT_TRUE(Storage::WriteTextAtomic(dir / "ten", "0123456789"));
  fs::create_directory(dir / "folder");
  // Opening a pipe to read normally blocks until a writer comes, and none does here. A read that
  // did not check the file type first would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  struct Case {
    fs::path path;
    size_t cap;
    const char* error;  // empty: read
  } cases[] = {
      {dir / "ten", 10, ""},
      {dir / "ten", 9, "is 10 bytes, more than the 9 read at most"},
      {dir / "missing", 100, "No such file or directory"},
      {dir / "folder", 100, "is not a regular file"},
      {dir / "pipe", 100, "is not a regular file"},
      {"/dev/zero", 100, "is not a regular file"},
  };
  // The cap is inclusive: ten bytes pass with a cap of 10 and are refused with 9. An endless
  // device such as /dev/zero is refused by its type, not by its size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    auto bytes = Storage::ReadFile(c.path, &error, c.cap);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(bytes.has_value()) << error;
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "0123456789");
    } else {
      EXPECT_FALSE(bytes.has_value());
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST_F(StorageTest, TheDataFolderTakesOneGameAtATimeAndLosesStaleTemporaries) {
  const fs::path dir = Storage::PersistentDataPath();
  fs::create_directories(dir / "PlayerSave");
  // Named like the temporary of a write that never finished: the target's name, the mark and a
  // suffix. The real save beside it must survive the cleanup.
  const fs::path stale = dir / "PlayerSave" / (std::string("save.sps") + Storage::TEMP_MARK + "99-0");
  ASSERT_TRUE(Storage::WriteTextAtomic(stale, "half a save"));
  ASSERT_TRUE(Storage::WriteTextAtomic(dir / "PlayerSave" / "save.sps", "a save"));

  // Another process holds the folder until it is told to go.
  int ready[2], go[2];
  // One pipe carries the child's answer to the parent and the other tells the child to go, so the
  // order of steps does not depend on timing.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t other = ::fork();
  ASSERT_GE(other, 0);
  // The child leaves through _exit, so it runs neither the rest of this test nor the exit handlers
  // it inherited from the parent.
  if (other == 0) {
    char c = Storage::LockDataFolder() ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    ::_exit(0);
  }
  char locked = 0;
  // Blocks until the child has tried for the lock, so the parent's own attempt surely comes
  // second.
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');
  std::string error;
  EXPECT_FALSE(Storage::LockDataFolder(&error));
  EXPECT_EQ(error, "another Brookmere is already using the data folder " + dir.string());
  // Releases the child. Waiting for it to exit afterwards matters, because the lock is free only
  // once that process is gone.
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  int status = 0;
  ::waitpid(other, &status, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);

  // The other process took the stale file away when it got the folder.
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(Storage::LockDataFolder(&error)) << error;
  EXPECT_TRUE(Storage::LockDataFolder(&error)) << "again in the same process";
  EXPECT_EQ(Storage::ReadText(dir / "PlayerSave" / "save.sps").value_or(""), "a save");
  // The lock belongs to the process, not to the test, so it is given back for the tests that
  // follow.
  Storage::UnlockDataFolder();
}

TEST_F(StorageTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  fs::path dir = Storage::PersistentDataPath() / "PlayerSave";
  fs::path file = dir / "save.sps";
  ASSERT_TRUE(Storage::WriteTextAtomic(file, "old"));
  ASSERT_TRUE(Storage::WriteTextAtomic(file, "newer content"));
  EXPECT_EQ(Storage::ReadText(file).value_or(""), "newer content");
  // The single entry is the save itself; a temporary left by either write would make it two or
  // more.
  EXPECT_EQ(Storage::ListDirectory(dir).size(), 1u);
  std::string error;
  // The proc file system lets nobody create folders in it, so this write fails even when the tests
  // run as root.
  EXPECT_FALSE(Storage::WriteTextAtomic("/proc/no/such/dir/x", "y", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(StorageTest, DataFolderIsTheOneSetAndIsCreated) {
  fs::path custom = fs::temp_directory_path() / "brookmere-tests" / "custom-data";
  // Removed first, so the folder found at the end must have been created by setting the path.
  fs::remove_all(custom);
  Storage::SetPersistentDataPath(custom);
  EXPECT_EQ(Storage::PersistentDataPath(), custom);
  EXPECT_TRUE(fs::is_directory(custom));
}

TEST(RandomTest, RangesFollowTheHostRules) {
  // The fixed seed makes the 10000 draws the same in each run, so a failure can be repeated.
  RandomGenerator g(42);
  bool sawMin = false;
  for (int i = 0; i < 10000; ++i) {
    int v = g.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the integer maximum is excluded";
    sawMin |= v == 0;
    float f = g.Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    float u = g.value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(g.Range(5, 5), 5);
  // With the bounds reversed the first is still included and the second still excluded: Range(5,
  // 2) gives 3, 4 or 5.
  int rev = g.Range(5, 2);
  EXPECT_TRUE(rev > 2 && rev <= 5);
}

TEST(RandomTest, SeedsRepeatAndIndependentGeneratorsDoNotDisturbTheGlobalOne) {
  Random::InitState(7);
  float a1 = Random::value();
  Random::InitState(7);
  // Uses the same seed as the global generator on purpose. If the two shared state, its two draws
  // would push the global one on to the third value of the sequence instead of the first.
  RandomGenerator other(7);
  other.value();
  other.value();
  EXPECT_EQ(Random::value(), a1);
}

}  // namespace
