// Pictures from outside (level files, downloaded ads) are decoded with bounded memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"

namespace {

std::vector<uint8_t> Seed(const char* name) {
  std::ifstream in(std::filesystem::path(BM_SOURCE_DIR) / "tests/fuzz/corpus/level" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageCodecTest, DamagedOrOversizedPicturesAreRefusedAndGoodOnesRoundTrip) {
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      // A 3x5 PNG cut short inside its image data: the decoder once inflated it until memory
      // ran out.
      {"png-endless-inflate", "runs past the end"},
      // A few bytes that claim a picture of millions of pixels.
      {"huge-claimed-size", "claims"},
      // A header with a bit depth of 247 under a size just inside the limit: the check's
      // buffer came to 2 GB.
      {"png-impossible-bit-depth", "bit depth 247"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = Seed(c.file);
    ASSERT_FALSE(bytes.empty());
    engine::DecodedImage image;
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(bytes, &image, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  const std::vector<uint8_t> rgba(3 * 5 * 4, 200);
  const std::vector<uint8_t> png = engine::EncodePng(rgba.data(), 3, 5);
  engine::DecodedImage image;
  std::string error;
  ASSERT_TRUE(engine::DecodeImage(png, &image, &error)) << error;
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 5);
  EXPECT_EQ(image.rgba, rgba);
}

}  // namespace

namespace {

TEST(ImageCodecTest, DecodesIntoTheCallersPixelsOnlyAtTheSizeItAccepts) {
  std::vector<uint8_t> rgba(4 * 3 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "decode_into.png";
  ASSERT_TRUE(engine::WritePngFile(file, rgba.data(), 4, 3));

  std::vector<uint8_t> into;
  std::string error;
  ASSERT_TRUE(engine::DecodeImageFile(file, [&](int w, int h) {
    into.resize(static_cast<size_t>(w) * h * 4);
    return into.data();
  }, &error)) << error;
  EXPECT_EQ(into, rgba);  // rows bottom-up, as written

  bool asked = false;
  EXPECT_FALSE(engine::DecodeImageFile(file, [&](int w, int h) -> uint8_t* {
    asked = w == 4 && h == 3;
    return nullptr;
  }, &error));
  EXPECT_TRUE(asked);
  EXPECT_NE(error.find("not the size expected"), std::string::npos) << error;
  std::filesystem::remove(file);
}

}  // namespace
