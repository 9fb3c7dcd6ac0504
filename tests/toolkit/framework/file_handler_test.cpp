// Whole-file helpers and the object-graph round trip.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/storage.h"
#include "engine/serialization/nrbf_graph.h"
#include "tests/support/engine_test.h"
#include "toolkit/framework/file_handler.h"

namespace {

using vardeno::tools::FileHandler;

using FileHandlerTest = testsupport::EngineTest;

// Places test files in the engine's persistent data folder and returns the path as the string that
// FileHandler takes here.
std::string InData(const char* name) { return (engine::Storage::PersistentDataPath() / name).string(); }

TEST_F(FileHandlerTest, TextIsWrittenReplacedAndAppendedWithoutAByteOrderMark) {
  std::string file = InData("notes.txt");
  // Reading a file that does not exist yet gives an empty string, not an error.
  EXPECT_EQ(FileHandler::ReadFile(file), "");
  ASSERT_TRUE(FileHandler::WriteFile(file, "été", false));
  ASSERT_TRUE(FileHandler::WriteFile(file, " + hiver", true));
  EXPECT_EQ(FileHandler::ReadFile(file), "été + hiver");
  std::vector<uint8_t> bytes = FileHandler::ReadBytes(file);
  ASSERT_GE(bytes.size(), 2u);
  // The first letter, é, is the two bytes C3 A9 in UTF-8, so C3 in front proves that no mark
  // precedes the text. The size is asserted first to keep the index in range.
  EXPECT_EQ(bytes[0], 0xC3);  // no EF BB BF in front
  ASSERT_TRUE(FileHandler::WriteFile(file, "x", false));
  EXPECT_EQ(FileHandler::ReadFile(file), "x");
  std::string fresh = InData("appended.txt");
  // Appending creates a file that is not there yet.
  ASSERT_TRUE(FileHandler::WriteFile(fresh, "first", true));
  EXPECT_EQ(FileHandler::ReadFile(fresh), "first");
}

TEST_F(FileHandlerTest, BytesReplaceTheWholeFile) {
  std::string file = InData("blob.bin");
  EXPECT_TRUE(FileHandler::ReadBytes(file).empty());
  const std::vector<uint8_t> longer{1, 2, 3, 4, 5}, shorter{9, 0};
  ASSERT_TRUE(FileHandler::WriteFile(file, longer));
  ASSERT_TRUE(FileHandler::WriteFile(file, shorter));
  // Bytes 3 to 5 of the longer content would show up here if the file were not cut. The zero in
  // the shorter content shows that bytes are not treated as terminated text.
  EXPECT_EQ(FileHandler::ReadBytes(file), shorter);
}

TEST_F(FileHandlerTest, AFileThatCannotBeWrittenSaysSo) {
  std::string folder = InData("a-folder");
  // A directory under that name makes opening it for writing fail. Both overloads must answer
  // false rather than throw.
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(FileHandler::WriteFile(folder, "text", true));
  EXPECT_FALSE(FileHandler::WriteFile(folder, std::vector<uint8_t>{1}));
}

TEST_F(FileHandlerTest, AnObjectGraphRoundTrips) {
  engine::nrbf::Graph graph;
  auto* root = graph.NewClass("Vardeno.Demo", "Demo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  root->Add("count", engine::nrbf::Primitive::Int32(7));
  root->Add("label", graph.NewString("seven"));
  auto bytes = FileHandler::Serialize(root);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto back = FileHandler::Deserialize(*bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  // The root is asked for by the same class and library names it was made with.
  auto object = back->RootClass("Vardeno.Demo", "Demo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  ASSERT_TRUE(object.ok()) << object.error();
  // The inner star unwraps the class lookup, asserted just above, and the outer one unwraps the
  // field's own result.
  EXPECT_EQ(*(*object)->GetInt32("count"), 7);
  EXPECT_EQ(*(*object)->GetString("label"), "seven");
}

TEST_F(FileHandlerTest, NothingSerialisesToNothingAndBackToAnEmptyGraph) {
  auto bytes = FileHandler::Serialize(nullptr);
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(bytes->empty());
  // Empty input counts as a success with a null root, which mirrors serialising null. A single
  // stray byte, tried below, is an error.
  auto graph = FileHandler::Deserialize({});
  ASSERT_TRUE(graph.ok());
  EXPECT_EQ(graph->root(), nullptr);
  EXPECT_FALSE(FileHandler::Deserialize(std::vector<uint8_t>{0x42}).ok());
}

}  // namespace
