/*
 * Writes files into the persistent data folder and checks that ReadFileBytes returns them
 * unchanged, or fails and leaves the output empty.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/file_bytes.h"
#include "tests/support/engine_test.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FileBytesTest : public testsupport::EngineTest {};

TEST_F(FileBytesTest, ReadsEveryByteAsWritten) {
  std::vector<uint8_t> large(3 * 1024 * 1024 + 7);
  // i * 131 alone repeats every 256 bytes. Adding i >> 9 shifts the pattern every 512, so byte 512
  // is 1 where byte 0 is 0, and a block read twice or out of place shows up.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      // Bytes a text-mode read would change or stop at: NUL, CR LF, ^Z, 0xFF.
      {"awkward", {0, 13, 10, 26, 255, 0, 10}},
      {"large", large},
  };
  for (const Case& c : cases) {
    fs::path file = Storage::PersistentDataPath() / c.name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                static_cast<std::streamsize>(c.bytes.size()));
    std::vector<uint8_t> read = {1, 2, 3};  // whatever was there before goes
    EXPECT_TRUE(ReadFileBytes(file, read)) << c.name;
    EXPECT_EQ(read.size(), c.bytes.size()) << c.name;
    EXPECT_TRUE(read == c.bytes) << c.name;
  }
}

// The folder exists, so checking for existence alone would not be enough. Old contents of the
// vector must be cleared on failure too.
TEST_F(FileBytesTest, MissingFileOrFolderIsAFailureWithNothingRead) {
  fs::create_directories(Storage::PersistentDataPath() / "folder");
  for (const fs::path& path : {Storage::PersistentDataPath() / "missing.ogg", Storage::PersistentDataPath() / "folder"}) {
    std::vector<uint8_t> read = {1, 2, 3};
    EXPECT_FALSE(ReadFileBytes(path, read)) << path;
    EXPECT_TRUE(read.empty()) << path;
  }
}

}  // namespace
