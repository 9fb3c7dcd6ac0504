// PNGs made as the game's are inflated a row at a time into the caller's pixels: the same
// pixels as stb's reader gives, and damaged data refused rather than read past.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/png_reader.h"

namespace {

using engine::EPngRead;

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A PNG of `channels` channels (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA), rows from the top.
std::vector<uint8_t> Png(int width, int height, int channels, std::vector<uint8_t>* pixels) {
  pixels->resize(static_cast<size_t>(width) * height * channels);
  uint32_t seed = 12345;
  for (size_t i = 0; i < pixels->size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    // Runs of similar values as well as noise, so that every row filter gets chosen.
    (*pixels)[i] = static_cast<uint8_t>(i % 97 < 40 ? (i / 7) * 3 : seed >> 24);
  }
  std::vector<uint8_t> png;
  stbi_write_png_to_func(&Append, &png, width, height, channels, pixels->data(), width * channels);
  return png;
}

EPngRead Read(const std::vector<uint8_t>& png, std::vector<uint8_t>* rgba, int* width, int* height,
              std::string* error) {
  return engine::ReadPngRows(png, [&](int w, int h) {
    *width = w;
    *height = h;
    rgba->assign(static_cast<size_t>(w) * h * 4, 0);
    return rgba->data();
  }, error);
}

// Offset of the first byte of the first IDAT chunk's data, and that chunk's length.
size_t ImageData(const std::vector<uint8_t>& png, size_t* length) {
  for (size_t at = 8; at + 8 <= png.size();) {
    const size_t n = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
      *length = n;
      return at + 8;
    }
    at += 12 + n;
  }
  return 0;
}

TEST(PngReaderTest, EveryKindOfPixelReadsAsStbReadsIt) {
  for (int channels = 1; channels <= 4; ++channels)
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 33}}) {
      SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(w) + "x" + std::to_string(h));
      std::vector<uint8_t> pixels;
      const std::vector<uint8_t> png = Png(w, h, channels, &pixels);
      std::vector<uint8_t> rgba;
      int width = 0, height = 0;
      std::string error;
      ASSERT_EQ(Read(png, &rgba, &width, &height, &error), EPngRead::Decoded) << error;
      ASSERT_EQ(width, w);
      ASSERT_EQ(height, h);
      int sw = 0, sh = 0, sc = 0;
      stbi_uc* want = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &sw, &sh, &sc, 4);
      ASSERT_TRUE(want);
      // Ours run from the bottom row up.
      const size_t stride = static_cast<size_t>(w) * 4;
      for (int y = 0; y < h; ++y)
        EXPECT_EQ(0, std::memcmp(rgba.data() + stride * (h - 1 - y), want + stride * y, stride)) << "row " << y;
      stbi_image_free(want);
    }
}

TEST(PngReaderTest, DamagedOrMismatchedDataIsRefused) {
  std::vector<uint8_t> pixels;
  const std::vector<uint8_t> good = Png(16, 8, 4, &pixels);
  size_t length = 0;
  const size_t data = ImageData(good, &length);
  ASSERT_GT(data, 0u);
  struct Case {
    const char* what;
    std::vector<uint8_t> png;
    const char* reason;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> p = good;
    for (size_t i = 2; i < length; i += 3) p[data + i] ^= 0x5a;  // the compressed stream scrambled
    cases.push_back({"scrambled data", p, "damaged"});
  }
  {
    std::vector<uint8_t> p = good;
    p[16 + 7] = 9;  // the header says 9 rows: the data ends a row early
    cases.push_back({"a row more than the data holds", p, "damaged"});
  }
  {
    std::vector<uint8_t> p = good;
    p[16 + 7] = 7;  // 7 rows: a row of data left over
    cases.push_back({"a row less than the data holds", p, "larger than its size says"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;
    EXPECT_EQ(Read(c.png, &rgba, &width, &height, &error), EPngRead::Failed);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(engine::ReadPngRows(good, [](int, int) -> uint8_t* { return nullptr; }, &error), EPngRead::Failed);
  EXPECT_NE(error.find("not the size expected"), std::string::npos) << error;
}

TEST(PngReaderTest, OtherPicturesAreLeftToTheGeneralReader) {
  std::vector<uint8_t> pixels;
  const std::vector<uint8_t> good = Png(4, 4, 3, &pixels);
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> p = good;
    p[at] = value;
    return p;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> png;
  } cases[] = {
      {"16 bits a channel", with(16 + 8, 16)},
      {"a palette", with(16 + 9, 3)},
      {"interlaced", with(16 + 12, 1)},
      {"not a PNG", std::vector<uint8_t>(good.begin() + 1, good.end())},
      {"cut inside a chunk", std::vector<uint8_t>(good.begin(), good.end() - 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool asked = false;
    std::string error;
    EXPECT_EQ(engine::ReadPngRows(c.png, [&](int, int) -> uint8_t* {
      asked = true;
      return nullptr;
    }, &error), EPngRead::NotHandled);
    EXPECT_FALSE(asked);
  }
}

}  // namespace
