// The level paint command, run as the program it is: a text map becomes a level image whose
// pixels are the colour table's, and bad maps are refused with a reason.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/tool_run.h"
#include "engine/core/resources.h"
#include "engine/render/image_codec.h"
#include "game/tiles/level_import_settings.h"

namespace {

namespace fs = std::filesystem;
using vardeno::brookmere::EKey;
using vardeno::brookmere::data::LevelImportSettings;

using testsupport::ToolRun;

// The arguments are passed as one string, so each path in it has to go through Quoted.
ToolRun RunTool(const std::string& arguments) { return testsupport::RunTool("brookmere-level", arguments); }

// Keeps a path that contains spaces together as one argument.
std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Gives each test an empty directory of its own and the colour table to compare with. The tests
// write a map there, run the tool on it and decode the image it leaves. The directory is emptied
// before a test and not after, so the last run's maps and images stay on disk.
class PaintToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops here if the program is missing, before its absence can look like a wrong exit code.
    ASSERT_TRUE(fs::exists(testsupport::BuiltTool("brookmere-level"))) << testsupport::BuiltTool("brookmere-level") << " is not built";
    dir = fs::temp_directory_path() / "brookmere-tests" / "paint" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // An image left by an earlier run would break the check that a bad map leaves none.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Unloading comes before the load, so the table is read afresh and the pointer kept below is
    // taken afterwards.
    engine::Resources::UnloadAll();
    settings = engine::Resources::Load<LevelImportSettings>(LevelImportSettings::RESOURCE_PATH);
    ASSERT_NE(settings, nullptr);
  }
  // Binary mode keeps the line ends exactly as given. The stream is a temporary, closed at the end
  // of its statement, so the file is complete before the tool opens it.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Pixel of the decoded image by map position: column x, row from the top.
  static engine::Color At(const engine::DecodedImage& img, int x, int rowFromTop) {
    // The decoded rows run from the bottom up. In an image 7 wide and 3 high, column 6 of the top
    // row is y 2, pixel 2 * 7 + 6 = 20, byte 80. Nothing is range-checked, so tests must check the
    // size first.
    int y = img.height - 1 - rowFromTop;
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return engine::Color::FromBytes(p[0], p[1], p[2], p[3]);
  }
  // A shape missing from the table is recorded as a failure, and a default colour is returned so
  // that the test can go on.
  engine::Color Shape(EKey k) const {
    for (const auto& s : settings->keysShape)
      if (s.keyName == k) return s.colorCode;
    ADD_FAILURE() << "no legend colour";
    return {};
  }

  fs::path dir;
  LevelImportSettings* settings = nullptr;
};

TEST_F(PaintToolTest, EveryCellTakesItsTableColourAndTheLegendColumnIsAdded) {
  // A lower-case letter is a key and its capital the matching door: a and A use entry 0 of
  // keysPosition, b and B entry 1, e entry 4. The letters w and W are the pair in keyworldColor.
  fs::path map = Write("m.txt",
                       "legend: Star Circle\n"
                       "~S.aAb\n"
                       "~,#BwW\n"
                       "^TF?ef\n");
  fs::path png = dir / "m.png";
  ToolRun r = RunTool("paint " + Quoted(map) + " " + Quoted(png));
  ASSERT_EQ(r.exitCode, 0) << r.output;

  engine::DecodedImage img;
  std::string error;
  ASSERT_TRUE(engine::DecodeImageFile(png, &img, &error)) << error;
  ASSERT_EQ(img.width, 7) << "six cells and the legend";
  ASSERT_EQ(img.height, 3);

  const auto& s = *settings;
  // Two cells are left out: the water at 0,1, and the '?' at 3,2, which is checked on its own
  // below.
  const struct {
    int x, row;
    engine::Color want;
  } cells[] = {
      {0, 0, s.water},          {1, 0, s.start},           {2, 0, s.ground},
      {3, 0, s.keysPosition[0].key}, {4, 0, s.keysPosition[0].door}, {5, 0, s.keysPosition[1].key},
      {1, 1, s.path},           {2, 1, s.obstacles[0]},    {3, 1, s.keysPosition[1].door},
      {4, 1, s.keyworldColor.key}, {5, 1, s.keyworldColor.door}, {0, 2, s.hill},
      {1, 2, s.tresor},         {2, 2, s.friend_},         {4, 2, s.keysPosition[4].key},
      {5, 2, s.keysPosition[5].key},
      // The legend, from the top down, then water.
      {6, 0, Shape(EKey::Star)}, {6, 1, Shape(EKey::Circle)}, {6, 2, s.water},
  };
  for (const auto& c : cells) EXPECT_TRUE(At(img, c.x, c.row) == c.want) << "cell " << c.x << "," << c.row;

  const engine::Color unnamed = At(img, 3, 2);
  EXPECT_FALSE(s.IsKeyOrDoor(unnamed) || s.IsObstacle(unnamed) || s.TryFindShape(unnamed) || unnamed == s.water ||
               unnamed == s.ground || unnamed == s.path || unnamed == s.start || unnamed == s.hill ||
               unnamed == s.tresor || unnamed == s.friend_)
      << "'?' must be a colour the table does not name";
}

TEST_F(PaintToolTest, AMapWithoutLegendLineHasAnAllWaterLegendColumn) {
  fs::path map = Write("plain.txt", "S..\n...\n");
  fs::path png = dir / "plain.png";
  ToolRun r = RunTool("paint " + Quoted(map) + " " + Quoted(png));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  engine::DecodedImage img;
  ASSERT_TRUE(engine::DecodeImageFile(png, &img));
  // Three cells and the added column, so x 3 below is the legend.
  ASSERT_EQ(img.width, 4);
  EXPECT_TRUE(At(img, 3, 0) == settings->water);
  EXPECT_TRUE(At(img, 3, 1) == settings->water);
  EXPECT_TRUE(At(img, 0, 0) == settings->start) << "the first text row is the north (top) row";
}

TEST_F(PaintToolTest, BadMapsAreRefusedWithTheirReason) {
  const struct {
    const char* name;
    const char* text;
    const char* reason;
  } cases[] = {
      {"ragged", "legend:\n~~~\n~S~~\n~~~\n", "line 3"},
      {"unknown_cell", "~S~\n~x~\n", "unknown cell 'x'"},
      {"unknown_shape", "legend: Circle Hexagon\n~S~\n~~~\n", "Hexagon"},
      {"shape_case", "legend: circle\n~S~\n", "circle"},
      {"legend_too_long", "legend: Circle Star Oval\n~S~\n~~~\n", "legend"},
      {"no_rows", "legend: Circle\n", "no rows"},
      {"empty_row", "~S~\n\n~~~\n", "line 2"},
  };
  for (const auto& c : cases) {
    fs::path map = Write(std::string(c.name) + ".txt", c.text);
    fs::path png = dir / (std::string(c.name) + ".png");
    ToolRun r = RunTool("paint " + Quoted(map) + " " + Quoted(png));
    // The same code as for a missing map or argument, so only the text tells the cases apart.
    EXPECT_EQ(r.exitCode, 2) << c.name;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.name << ": " << r.output;
    EXPECT_FALSE(fs::exists(png)) << c.name << ": no image for a bad map";
  }
}

TEST_F(PaintToolTest, AMissingMapOrAMissingArgumentIsRefused) {
  ToolRun missing = RunTool("paint " + Quoted(dir / "nowhere.txt") + " " + Quoted(dir / "out.png"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.output.find("nowhere.txt"), std::string::npos) << missing.output;

  // The map exists this time, so the complaint has to be about the missing output path.
  ToolRun noOut = RunTool("paint " + Quoted(Write("m.txt", "S\n")));
  EXPECT_EQ(noOut.exitCode, 2);
  EXPECT_NE(noOut.output.find("usage"), std::string::npos) << noOut.output;
}

// The committed level images are what their maps paint to.
TEST_F(PaintToolTest, EveryShippedLevelImageMatchesItsMap) {
  const fs::path maps = fs::path(BM_CONTENT_DIR) / "levels" / "world_01";
  const fs::path images = fs::path(BM_CONTENT_DIR) / "resources" / "Levels" / "World_01";
  int levels = 0;
  for (const auto& entry : fs::directory_iterator(maps)) {
    // A position of 0 means the name starts with "Level_"; other files in the directory are
    // skipped.
    if (entry.path().extension() != ".txt" || entry.path().stem().string().rfind("Level_", 0) != 0) continue;
    ++levels;
    const std::string name = entry.path().stem().string();
    // Painted into the test's own directory, so the committed image is not overwritten.
    fs::path fresh = dir / (name + ".png");
    ToolRun r = RunTool("paint " + Quoted(entry.path()) + " " + Quoted(fresh));
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.output;
    // The tool can warn and still exit with 0, so the output is searched as well.
    EXPECT_EQ(r.output.find("warning"), std::string::npos) << name << ": " << r.output;
    engine::DecodedImage painted, shipped;
    ASSERT_TRUE(engine::DecodeImageFile(fresh, &painted)) << name;
    ASSERT_TRUE(engine::DecodeImageFile(images / (name + ".png"), &shipped)) << name << " has no committed image";
    EXPECT_EQ(painted.width, shipped.width) << name;
    EXPECT_EQ(painted.height, shipped.height) << name;
    // Decoded pixels are compared and not file bytes, so a PNG that is merely compressed
    // differently still matches.
    EXPECT_TRUE(painted.rgba == shipped.rgba) << name << ".png is stale: paint " << entry.path() << " again";
  }
  // Without this, a directory with no matching maps would pass with nothing compared.
  EXPECT_GE(levels, 6);
}

}  // namespace
