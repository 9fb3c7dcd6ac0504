// Content packages: written, opened, listed, loaded and unloaded; malformed files refused.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/content/content_package.h"
#include "engine/core/storage.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"
#include "tests/support/engine_test.h"

namespace {

using engine::ContentPackage;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class ContentPackageTest : public testsupport::EngineTest {
 protected:
  std::filesystem::path Path(const char* name) { return engine::Storage::PersistentDataPath() / name; }
  // A package file with a hand-written index and data block.
  std::vector<uint8_t> Raw(std::string index, std::string data) {
    // Header layout: the four magic bytes, four fixed bytes, then the index length. The JSON index
    // follows, and the asset bytes run on directly after it.
    std::vector<uint8_t> out = {'B', 'M', 'P', 'K', 1, 0, 0, 0};
    uint32_t n = static_cast<uint32_t>(index.size());
    // Low byte first: an index of 200 characters is written as 200, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    // Index and data are joined without comparing them, which lets a test state sizes that do not
    // match the bytes.
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
};

TEST_F(ContentPackageTest, RoundTripListsAndLoadsEveryAssetThenUnloads) {
  // First row red and green, second row blue and white. Pixel (0, 1) must come back blue; a
  // vertical flip would make it red.
  uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto png = engine::EncodePng(pixels, 2, 2);
  ASSERT_TRUE(ContentPackage::Write(Path("a.bmpk"),
                                    {{"frame.prefab", Bytes("{\"name\":\"Frame\"}")}, {"art/stamp.png", png}, {"empty", {}}},
                                    nullptr));
  std::string error;
  auto package = ContentPackage::Open(Path("a.bmpk"), &error);
  ASSERT_TRUE(package) << error;
  EXPECT_EQ(package->GetAllAssetNames(), (std::vector<std::string>{"frame.prefab", "art/stamp.png", "empty"}));
  EXPECT_EQ(package->LoadText("frame.prefab"), "{\"name\":\"Frame\"}");
  // An asset of no bytes loads as empty text, which differs from a missing name, where there is no
  // text at all.
  EXPECT_EQ(package->LoadText("empty"), "");
  auto texture = package->LoadTexture("art/stamp.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetPixel32(0, 1), engine::Color32(0, 0, 255, 255));  // files store rows from the top
  EXPECT_FALSE(package->LoadText("missing"));
  package->Unload();
  EXPECT_TRUE(package->GetAllAssetNames().empty());
  EXPECT_TRUE(package->LoadBytes("frame.prefab").empty());
  // A texture already loaded stays usable after its package is unloaded.
  EXPECT_EQ(texture->width(), 2);
}

// The stated sizes have to add up to exactly the data block: 10 of 5 bytes is too many and 2 of 5
// leaves some over. In the name cases the sizes do match the data, so only the name can be the
// cause of the refusal.
TEST_F(ContentPackageTest, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"wrong magic", Bytes("ZIPK\1\0\0\0\0\0\0\0")},
      {"index past the end", std::vector<uint8_t>{'B', 'M', 'P', 'K', 1, 0, 0, 0, 200, 0, 0, 0}},
      {"not json", Raw("{assets", "")},
      {"asset past the end", Raw(R"({"assets":[{"name":"a","size":10}]})", "12345")},
      {"bytes after the last asset", Raw(R"({"assets":[{"name":"a","size":2}]})", "12345")},
      {"parent folder name", Raw(R"({"assets":[{"name":"../a","size":1}]})", "1")},
      {"absolute name", Raw(R"({"assets":[{"name":"/etc/a","size":1}]})", "1")},
      {"duplicate name", Raw(R"({"assets":[{"name":"a","size":1},{"name":"a","size":1}]})", "12")},
      {"negative size", Raw(R"({"assets":[{"name":"a","size":-1}]})", "1")},
  };
  for (const auto& c : cases) {
    // Declared afresh for each case, so a reason left by the one before cannot pass for this one.
    std::string error;
    EXPECT_FALSE(ContentPackage::OpenMemory(c.bytes, "p", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_FALSE(ContentPackage::Open(Path("none.bmpk"), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // The bad name must be caught without leaving a file behind, which the next line checks.
  EXPECT_FALSE(ContentPackage::Write(Path("b.bmpk"), {{"..", {}}}, &error));
  EXPECT_FALSE(engine::Storage::Exists(Path("b.bmpk")));
}

// Empty, "." and ".." parts are refused, as are a leading slash, colons, backslashes and control
// characters such as a newline; spaces are fine.
TEST(AssetNames, OnlyPlainRelativePartsAreSafe) {
  for (const char* good : {"a", "a/b.png", "frame.prefab", "x y/z"}) EXPECT_TRUE(engine::IsSafeAssetName(good)) << good;
  for (const char* bad : {"", "/a", "a//b", "a/./b", "a/../b", "..", "c:x", "a\\b", "a\n"})
    EXPECT_FALSE(engine::IsSafeAssetName(bad)) << bad;
  // All plain letters, so length alone is the reason to refuse 201 characters.
  EXPECT_FALSE(engine::IsSafeAssetName(std::string(201, 'a')));
}

}  // namespace
