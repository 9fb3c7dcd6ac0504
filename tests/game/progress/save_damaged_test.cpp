// Save files that are damaged or are not saves: each one is reported, kept aside as
// "save.sps.damaged", and the game goes on with a fresh save.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/serialization/nrbf_writer.h"
#include "tests/game/progress/save_fixture.h"

namespace progresstest {
namespace {

using bd::EStatus;
using bd::PlayerSave;
using engine::nrbf::Primitive;

// A literal converted to string_view ends at its first zero byte, so patterns that contain zeros
// are given as Bytes lists instead.
Bytes Chars(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The bytes with the first occurrence of `from` replaced by `to`.
Bytes Replace(Bytes bytes, const Bytes& from, const Bytes& to) {
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  // The function returns a value, so a fatal ASSERT cannot be used here. A missing pattern is
  // recorded as a failure and the bytes come back unchanged.
  EXPECT_NE(at, bytes.end()) << "pattern not found";
  if (at == bytes.end()) return bytes;
  // The offset is taken before the erase, which invalidates `at`. Erase and insert, rather than
  // overwriting, let the replacement have another length, as when 8 bytes become 6.
  size_t offset = static_cast<size_t>(at - bytes.begin());
  bytes.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), to.begin(), to.end());
  return bytes;
}

// The one-world, one-level save's members, with one of them changed, left out or doubled.
Bytes SaveWith(const std::string& changed, const std::optional<Primitive>& value, bool twice = false) {
  engine::nrbf::Graph graph;
  auto* save = graph.NewClass(bd::save_format::CLASS_NAME, bd::save_format::LIBRARY_NAME);
  // The list order is the order in the file. The test that patches the gift byte counts back from
  // the end of the file and relies on it.
  const std::vector<std::pair<std::string, Primitive>> members = {
      {"version", Primitive::Int16(1)},     {"~0", Primitive::Int16(2)},         {"'00", Primitive::Int16(2)},
      {"`00", Primitive::Boolean(false)},   {"|00", Primitive::Boolean(false)},  {"-0", Primitive::Int16(0)},
      {"-1", Primitive::Int16(0)},          {"-2", Primitive::Int16(0)},         {"inventory", Primitive::Boolean(false)},
      {"intro", Primitive::Boolean(false)}, {"ending", Primitive::Boolean(false)}, {"timbreDisable", Primitive::Boolean(false)},
  };
  // A name that matches no member leaves the list whole, which gives the good save. A match with
  // no value drops that member; a match with a value puts it in the same place, so only the type
  // or content differs.
  for (const auto& [name, v] : members) {
    if (name != changed) {
      save->Add(name, v);
    } else if (value) {
      save->Add(name, *value);
      // The duplicate directly follows the first, with the same value, so the repeated name is the
      // only fault in the file.
      if (twice) save->Add(name, *value);
    }
  }
  graph.SetRoot(save);
  auto bytes = engine::nrbf::WriteGraph(graph);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes.ok() ? *bytes : Bytes{};
}

struct DamagedCase {
  const char* name;
  Bytes bytes;
  const char* reason;  // part of the logged reason
};

std::vector<DamagedCase> DamagedCases() {
  // The byte-level cases are patches of this one save, so each differs from a readable file by a
  // single fault. The huge count, for example, replaces the little-endian 12, the number of
  // members listed in SaveWith, with 2147483647; the pattern includes the start of "version" to
  // hit the right place.
  const Bytes good = SaveWith("", std::nullopt);
  std::vector<DamagedCase> cases = {
      {"empty file", {}, "no data"},
      {"text", Chars("{ \"version\": 1 }"), "not a binary-format stream"},
      {"truncated in the middle", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
       "runs past the end of data"},
      {"no message end", Bytes(good.begin(), good.end() - 1), "message-end"},
      {"length prefix past the end", Replace(good, Chars("\x21Vardeno.Brookmere.Data"), Chars("\x7FVardeno.Brookmere.Data")),
       ""},
      {"length prefix of six bytes", Replace(good, Chars("\x48Vardeno"), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
       "too long"},
      {"huge member count", Replace(good, Bytes{0x0C, 0x00, 0x00, 0x00, 0x07, 'v'}, Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x07, 'v'}),
       "member count 2147483647"},
      {"another class", Replace(good, Chars("Data.PlayerSave"), Chars("Data.PlayerSavf")),
       "expected class 'Vardeno.Brookmere.Data.PlayerSave'"},
      {"another library", Replace(good, Chars("Version=0.0.0.0"), Chars("Version=9.0.0.0")),
       "found class 'Vardeno.Brookmere.Data.PlayerSave' of library 'Vardeno.Brookmere, Version=9.0.0.0"},
      {"missing member", SaveWith("timbreDisable", std::nullopt), "member \"timbreDisable\" is missing"},
      {"missing version", SaveWith("version", std::nullopt), "member \"version\" is missing"},
      {"Int32 version", SaveWith("version", Primitive::Int32(1)), "member \"version\" is Int32, not Int16"},
      {"Int16 flag", SaveWith("intro", Primitive::Int16(1)), "member \"intro\" is Int16, not Boolean"},
      {"member named twice", SaveWith("'00", Primitive::Int16(4), true), "member \"'00\" appears twice"},
      {"too big to be a save", Bytes(bd::save_format::MAX_FILE_BYTES + 1, 0x00), "a save is at most"},
  };
  // A string where a status should be.
  {
    // SaveWith takes only primitives, so this graph is built by hand. It stops after "~0", and the
    // expected message must name that member rather than the ones absent after it.
    engine::nrbf::Graph graph;
    auto* save = graph.NewClass(bd::save_format::CLASS_NAME, bd::save_format::LIBRARY_NAME);
    save->Add("version", Primitive::Int16(1));
    save->Add("~0", graph.NewString("Available"));
    graph.SetRoot(save);
    auto bytes = engine::nrbf::WriteGraph(graph);
    EXPECT_TRUE(bytes.ok());
    cases.push_back({"string member", *bytes, "member \"~0\" holds"});
  }
  // A string as the whole graph.
  {
    // The stream itself is well formed but holds no class object, so the reader has to check the
    // root's kind before looking for members.
    engine::nrbf::Graph graph;
    graph.SetRoot(graph.NewString("save"));
    auto bytes = engine::nrbf::WriteGraph(graph);
    EXPECT_TRUE(bytes.ok());
    cases.push_back({"string root", *bytes, "the root is a string"});
  }
  return cases;
}

class SaveDamagedTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // One world with one level, the same shape SaveWith writes. A different catalogue would make
    // the good file and the level checks disagree.
    Catalogue({1});
  }
  void ExpectUnreadable(const Bytes& bytes, const std::string& reason, const std::string& label) {
    SCOPED_TRACE(label);
    // Repeats the call from the fixture's set-up, because one test runs many damaged files through
    // this helper in turn.
    PlayerSave::SetPath("");
    WriteSaveFile(bytes);
    // The capture starts after the file is written, so the single error counted below comes from
    // the load.
    engine::LogCapture log;
    PlayerSave::LoadOrCreat();
    EXPECT_NE(PlayerSave::lastLoadError(), "");
    EXPECT_NE(PlayerSave::lastLoadError().find(reason), std::string::npos) << PlayerSave::lastLoadError();
    auto errors = log.Messages(engine::ELogLevel::Error);
    // Guards errors[0]. A failed ASSERT leaves only this helper, so the caller's loop still goes
    // on to the next case.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "PlayerSave: cannot read " + PlayerSave::path() + ": " + PlayerSave::lastLoadError());
    EXPECT_TRUE(log.ContainsSubstring("the unreadable save is kept as " + PlayerSave::path() + ".damaged"));
    EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Available);
    // The damaged file has been moved away and the fresh save lives only in memory: nothing is at
    // the save path until something is saved.
    EXPECT_FALSE(PlayerSave::Exist());
    // The kept copy must match byte for byte. The cases share one path, so each new damaged file
    // has to replace the copy kept from the case before.
    EXPECT_EQ(engine::Storage::ReadFile(PlayerSave::path() + ".damaged").value_or(Bytes{}), bytes);
  }
};

// The control for the other tests: the unpatched save loads, so the errors they expect come from
// the damage and not from the way SaveWith builds the file.
TEST_F(SaveDamagedTest, TheGoodFileReads) {
  WriteSaveFile(SaveWith("", std::nullopt));
  PlayerSave::LoadOrCreat();
  EXPECT_EQ(PlayerSave::lastLoadError(), "");
}

TEST_F(SaveDamagedTest, EachDamageIsReportedAndAFreshSaveIsUsed) {
  for (const DamagedCase& c : DamagedCases()) ExpectUnreadable(c.bytes, c.reason, c.name);
}

// The byte-level loops read the bytes directly: the file path is the one above.
TEST_F(SaveDamagedTest, EveryTruncationIsUnreadable) {
  const Bytes good = SaveWith("", std::nullopt);
  // Runs from no bytes up to all but the last. The full length is left out because that file
  // reads; the longest prefix lacks just the message-end byte.
  for (size_t n = 0; n < good.size(); ++n) {
    auto read = bd::save_format::Read(std::span(good.data(), n), {1});
    EXPECT_FALSE(read.ok()) << "first " << n << " bytes";
    EXPECT_NE(read.error(), "") << "first " << n << " bytes";
  }
}

TEST_F(SaveDamagedTest, EveryFlippedByteIsReadOrReported) {
  const Bytes good = SaveWith("", std::nullopt);
  for (size_t i = 0; i < good.size(); ++i) {
    // Flips the lowest bit, the highest bit, then all eight: a byte 0x02 becomes 0x03, 0x82 and
    // 0xFD.
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes bad = good;
      bad[i] ^= flip;
      auto read = bd::save_format::Read(bad, {1});
      if (read.ok()) {
        // Some flips only alter a value and still read. The result must then keep the catalogue's
        // shape of one world with one level; ASSERT stops before data[0] is used on an empty list.
        ASSERT_EQ(read->data.size(), 1u) << "byte " << i;
        ASSERT_EQ(read->data[0].levels.size(), 1u) << "byte " << i;
      } else {
        EXPECT_NE(read.error(), "") << "byte " << i;
      }
    }
  }
}

TEST_F(SaveDamagedTest, BytesAfterTheMessageEndAreIgnored) {
  // The status differs from the 2 in the good save, so finding Complet below shows that the file's
  // values were used and not those of a fresh save.
  Bytes bytes = SaveWith("'00", Primitive::Int16(4));
  bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x05});
  WriteSaveFile(bytes);
  PlayerSave::LoadOrCreat();
  EXPECT_EQ(PlayerSave::lastLoadError(), "");
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet);
}

TEST_F(SaveDamagedTest, TheUnreadableFileIsKeptAsideWhenTheFreshSaveIsWritten) {
  WriteSaveFile(Chars("not a save"));
  PlayerSave::LoadOrCreat();
  ASSERT_NE(PlayerSave::lastLoadError(), "");
  // Changing a status writes the fresh save to the path the damaged file has left. The reload
  // below reads that new file, so its error is empty and the level is still Complet.
  ASSERT_TRUE(PlayerSave::SetLevelStatus(0, 0, EStatus::Complet));
  PlayerSave::SetPath("");
  PlayerSave::LoadOrCreat();
  EXPECT_EQ(PlayerSave::lastLoadError(), "");
  EXPECT_EQ(PlayerSave::GetLevelStatus(0, 0), EStatus::Complet);
  // Checked after the write, to show that saving did not touch the copy set aside.
  EXPECT_EQ(engine::Storage::ReadText(PlayerSave::path() + ".damaged").value_or(""), "not a save");
}

TEST_F(SaveDamagedTest, AFolderOrAPipeInPlaceOfTheSaveIsReportedWithoutBlocking) {
  // Neither create_directory nor mkfifo makes missing parent folders, and no save has been written
  // yet in this test.
  std::filesystem::create_directories(std::filesystem::path(PlayerSave::path()).parent_path());
  for (const char* kind : {"folder", "pipe"}) {
    SCOPED_TRACE(kind);
    // The second round starts with the folder from the first kept as ".damaged", hence remove_all.
    // The save written at the end of that round must go too, or mkfifo would fail because the path
    // exists.
    std::filesystem::remove_all(PlayerSave::path() + ".damaged");
    std::filesystem::remove(PlayerSave::path());
    if (std::string(kind) == "folder")
      std::filesystem::create_directory(PlayerSave::path());
    else
      ASSERT_EQ(::mkfifo(PlayerSave::path().c_str(), 0644), 0);
    PlayerSave::SetPath("");
    engine::LogCapture log;
    PlayerSave::LoadOrCreat();
    EXPECT_NE(PlayerSave::lastLoadError().find("is not a regular file"), std::string::npos) << PlayerSave::lastLoadError();
    EXPECT_FALSE(PlayerSave::Exist());
    // The save can be written, so the folder or pipe no longer blocks the path.
    EXPECT_TRUE(PlayerSave::SetLevelStatus(0, 0, EStatus::Complet));
  }
}

// .NET's binary reader takes any byte but 0 as true; so does the save.
TEST_F(SaveDamagedTest, ABooleanByteOtherThanZeroOrOneReadsAsTrue) {
  Bytes bytes = SaveWith("", std::nullopt);
  // The values end the file: the gift and friend bytes, three Int16 costume sets, four flag
  // bytes, then the message end.
  const size_t giftByte = bytes.size() - 1 /* end */ - 4 /* flags */ - 6 /* costumes */ - 1 /* friend */ - 1;
  // Catches a change of layout, provided the byte found there is not zero, before the patch lands
  // on some other member.
  ASSERT_EQ(bytes[giftByte], 0x00);
  bytes[giftByte] = 0x02;
  WriteSaveFile(bytes);
  PlayerSave::LoadOrCreat();
  EXPECT_EQ(PlayerSave::lastLoadError(), "");
  EXPECT_TRUE(PlayerSave::IsGiftCollected(0, 0));
  // The neighbouring byte is still 0, so the patched value was read as one byte and did not spill
  // over.
  EXPECT_FALSE(PlayerSave::IsFriendCollected(0, 0));
}

TEST_F(SaveDamagedTest, CostumeSetsOutsideTheCatalogueAreWornAsTheDefaultSet) {
  // The fixture's costume catalogue has four sets.
  for (int16_t set : {int16_t{3}, int16_t{4}, int16_t{32767}}) {
    SCOPED_TRACE(set);
    PlayerSave::SetPath("");
    WriteSaveFile(SaveWith("-1", Primitive::Int16(set)));
    PlayerSave::LoadOrCreat();
    // A set number outside the catalogue is not damage: the file loads without an error and the
    // fallback happens when the costume is looked up.
    ASSERT_EQ(PlayerSave::lastLoadError(), "");
    // Valid sets are 0 to 3, so 3 is worn as 3, while 4, the first past the end, and 32767, the
    // largest Int16, both give 0.
    EXPECT_EQ(bd::CostumeSettings::PlayerSettings::GetElementPanoplieIndex(bd::EPart::Body), set < 4 ? set : 0);
    EXPECT_EQ(bd::CostumeSettings::PlayerSettings::GetElementPanoplieIndex(bd::EPart::Head), 0);
  }
}

}  // namespace
}  // namespace progresstest
