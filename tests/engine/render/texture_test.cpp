#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/core/resources.h"
#include "engine/render/texture.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A PNG written the way image files store rows: the first row is the top of the picture.
std::vector<uint8_t> PngFromTopRows(int w, int h, const std::vector<Color32>& topFirst) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(&Append, &out, w, h, 4, topFirst.data(), w * 4);
  return out;
}

constexpr Color32 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, ODD{1, 2, 3, 4},
    WHITE{255, 255, 255, 255}, CLEAR{0, 0, 0, 0};

class TextureTest : public testsupport::EngineTest {};

TEST_F(TextureTest, PixelZeroZeroIsTheBottomLeftOfTheImage) {
  // Rows as stored (top first): R G / B W / Odd Clear.
  auto png = PngFromTopRows(2, 3, {RED, GREEN, BLUE, WHITE, ODD, CLEAR});
  std::string error;
  auto t = Texture2D::FromMemory(png, &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->height(), 3);
  struct Case {
    int x, y;
    Color32 c;
  } cases[] = {{0, 2, RED}, {1, 2, GREEN}, {0, 1, BLUE}, {1, 1, WHITE}, {0, 0, ODD}, {1, 0, CLEAR}};
  for (const Case& k : cases) EXPECT_EQ(t->GetPixel32(k.x, k.y), k.c) << k.x << "," << k.y;
  // GetPixels runs row by row from the bottom.
  std::vector<Color> all = t->GetPixels();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0], ODD.ToColor());
  EXPECT_EQ(all[5], GREEN.ToColor());
}

TEST_F(TextureTest, PixelValuesComeBackExactlyAsBytesOver255) {
  // Level images compare colours to 1e-5: nothing may filter, premultiply or round them.
  std::vector<Color32> row;
  for (int i = 0; i < 64; ++i)
    row.push_back(Color32(static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3),
                          static_cast<uint8_t>(i * 4 + 1)));
  auto t = Texture2D::FromMemory(PngFromTopRows(64, 1, row));
  ASSERT_TRUE(t);
  for (int i = 0; i < 64; ++i) {
    Color c = t->GetPixel(i, 0);
    EXPECT_EQ(c, Color(i * 4 / 255.0f, (255 - i) / 255.0f, i * 3 / 255.0f, (i * 4 + 1) / 255.0f)) << i;
  }
}

TEST_F(TextureTest, EncodeToPngRoundTrips) {
  Texture2D t(3, 2);
  t.SetPixel32(0, 0, RED);
  t.SetPixel32(2, 1, ODD);
  t.SetPixel(1, 1, Color(0, 0.5f, 1, 0.25f));
  auto again = Texture2D::FromMemory(t.EncodeToPNG());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetPixels32(), t.GetPixels32());
}

TEST_F(TextureTest, JpegDecodesToNearlyTheSameColours) {
  Texture2D t(16, 16);
  t.Fill(Color32(200, 120, 40, 255));
  auto jpg = t.EncodeToJPG(95);
  ASSERT_FALSE(jpg.empty());
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  auto back = Texture2D::FromMemory(jpg);
  ASSERT_TRUE(back);
  Color32 p = back->GetPixel32(8, 8);
  EXPECT_NEAR(p.r, 200, 4);
  EXPECT_NEAR(p.g, 120, 4);
  EXPECT_NEAR(p.b, 40, 4);
  EXPECT_EQ(p.a, 255);
}

TEST_F(TextureTest, BadBytesFailAndLeaveTheTextureAsItWas) {
  std::string error;
  EXPECT_EQ(Texture2D::FromMemory(std::vector<uint8_t>{1, 2, 3, 4}, &error), nullptr);
  EXPECT_FALSE(error.empty());
  Texture2D t(2, 2);
  t.Fill(BLUE);
  uint32_t version = t.version();
  EXPECT_FALSE(t.LoadImage(std::vector<uint8_t>{}, &error));
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(t.GetPixel32(1, 1), BLUE);
  EXPECT_EQ(t.version(), version);
}

TEST_F(TextureTest, OutsideCoordinatesClampOrWrap) {
  Texture2D t(2, 2);
  t.SetPixel32(0, 0, RED);
  t.SetPixel32(1, 0, GREEN);
  t.SetPixel32(0, 1, BLUE);
  t.SetPixel32(1, 1, WHITE);
  t.wrapMode = ETextureWrapMode::Clamp;
  EXPECT_EQ(t.GetPixel32(-5, 0), RED);
  EXPECT_EQ(t.GetPixel32(9, 9), WHITE);
  t.wrapMode = ETextureWrapMode::Repeat;
  EXPECT_EQ(t.GetPixel32(-1, 0), GREEN);
  EXPECT_EQ(t.GetPixel32(2, 3), BLUE);
  // Writes outside are ignored.
  t.SetPixel32(5, 5, ODD);
  EXPECT_EQ(t.GetPixels32(), (std::vector<Color32>{RED, GREEN, BLUE, WHITE}));
}

TEST_F(TextureTest, ChangesReachTheGpuCopyOnlyOnApply) {
  Texture2D t(2, 2);
  uint32_t v = t.version();
  t.SetPixel32(0, 0, RED);
  EXPECT_EQ(t.version(), v);
  t.Apply();
  EXPECT_NE(t.version(), v);
}

TEST_F(TextureTest, LoadFindsImagesOfTheResourceStoreOnce) {
  auto root = std::filesystem::temp_directory_path() / "brookmere-tests" / "texture-load";
  std::filesystem::create_directories(root / "Levels");
  auto png = PngFromTopRows(1, 1, {GREEN});
  std::ofstream(root / "Levels" / "Meadow.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  Resources::AddRoot(root);
  auto a = Texture2D::Load("Levels/Meadow");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "Meadow");
  EXPECT_EQ(a->GetPixel32(0, 0), GREEN);
  EXPECT_EQ(Texture2D::Load("Levels/Meadow"), a);
  EXPECT_EQ(Texture2D::Load("Levels/Nowhere"), nullptr);
}

// Store images drop their pixels once a device has them and decode the file again when read;
// pixels written to, and textures that are not store images, are never dropped.
TEST_F(TextureTest, StoreImagesLetTheirPixelsGoOnceUploadedUnlessWritten) {
  auto root = std::filesystem::temp_directory_path() / "brookmere-tests" / "texture-upload";
  std::filesystem::create_directories(root / "Art");
  auto png = PngFromTopRows(2, 1, {RED, BLUE});
  for (const char* name : {"Flower.png", "Stone.png"})
    std::ofstream(root / "Art" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  Resources::AddRoot(root);

  auto flower = Texture2D::Load("Art/Flower");
  ASSERT_TRUE(flower);
  EXPECT_FALSE(flower->pixelsInMemory()) << "decoded when first needed";
  EXPECT_EQ(flower->GetPixel32(0, 0), RED);
  flower->PixelsUploaded();
  EXPECT_FALSE(flower->pixelsInMemory());
  EXPECT_EQ(flower->width(), 2);
  EXPECT_EQ(flower->GetPixel32(0, 0), RED);
  EXPECT_EQ(flower->GetPixel32(1, 0), BLUE);
  EXPECT_TRUE(flower->pixelsInMemory());
  flower->PixelsUploaded();
  // What a second device uploads (after a new GL context, say).
  ASSERT_NE(flower->rawData(), nullptr);
  EXPECT_EQ(flower->rawData()[0], 255);
  EXPECT_EQ(flower->rawData()[6], 255);

  auto stone = Texture2D::Load("Art/Stone");
  ASSERT_TRUE(stone);
  stone->PixelsUploaded();
  stone->SetPixel32(1, 0, GREEN);
  stone->Apply();
  stone->PixelsUploaded();
  EXPECT_TRUE(stone->pixelsInMemory());
  EXPECT_EQ(stone->GetPixels32(), (std::vector<Color32>{RED, GREEN}));

  // A damaged body behind a sound header: the picture keeps its size and reads blank.
  auto damaged = png;
  for (size_t i = 41; i < 45; ++i) damaged[i] ^= 0x5a;  // the image data's zlib header
  std::ofstream(root / "Art" / "Damaged.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  auto broken = Texture2D::Load("Art/Damaged");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->width(), 2);
  EXPECT_EQ(broken->GetPixel32(1, 0), CLEAR);

  auto fromFile = Texture2D::FromFile(root / "Art" / "Flower.png");
  ASSERT_TRUE(fromFile);
  Texture2D drawn(1, 1);
  for (Texture2D* t : {fromFile.get(), &drawn}) {
    t->PixelsUploaded();
    EXPECT_TRUE(t->pixelsInMemory()) << t->name;
  }
  EXPECT_EQ(fromFile->GetPixel32(1, 0), BLUE);
}

TEST_F(TextureTest, PaintedTexturesPaintOnlyWhenTheirPixelsAreNeeded) {
  int paintings = 0;
  auto t = Texture2D::Painted(2, 1, [&](std::span<Color32> pixels) {
    ++paintings;
    pixels[0] = RED;
    pixels[1] = BLUE;
  });
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(paintings, 0) << "not shown, not read: not painted";
  ASSERT_NE(t->rawData(), nullptr);  // what a device uploads
  EXPECT_EQ(paintings, 1);
  t->PixelsUploaded();
  EXPECT_FALSE(t->pixelsInMemory());
  EXPECT_EQ(t->GetPixel32(1, 0), BLUE);
  EXPECT_EQ(t->GetPixel32(0, 0), RED);
  EXPECT_EQ(paintings, 2);
  t->SetPixel32(0, 0, GREEN);
  t->PixelsUploaded();
  EXPECT_EQ(t->GetPixels32(), (std::vector<Color32>{GREEN, BLUE}));
  EXPECT_EQ(paintings, 2);
}

// Images decoded ahead on the worker load as the same textures as images read on the spot,
// whichever of the two threads decodes them, and a bad or missing file still fails as usual.
TEST_F(TextureTest, PrefetchedImagesLoadAsTheSameTextures) {
  auto root = std::filesystem::temp_directory_path() / "brookmere-tests" / "texture-prefetch";
  std::filesystem::create_directories(root / "Ahead");
  const int count = 12;
  auto write = [&root](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(root / "Ahead" / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    std::vector<Color32> pixels(64 * 48);
    for (size_t p = 0; p < pixels.size(); ++p)
      pixels[p] = Color32(static_cast<uint8_t>(p * 7 + i), static_cast<uint8_t>(p / 64), static_cast<uint8_t>(i), 255);
    write("Picture" + std::to_string(i), PngFromTopRows(64, 48, pixels));
    paths.push_back("Ahead/Picture" + std::to_string(i));
  }
  write("Broken", {0x89, 'P', 'N', 'G', 1, 2, 3});
  Resources::AddRoot(root);
  paths.push_back("Ahead/Broken");
  paths.push_back("Ahead/Nowhere");
  Texture2D::Prefetch(paths);
  // Asked for from the last: the worker starts from the first, so both threads decode some.
  for (int i = count - 1; i >= 0; --i) {
    SCOPED_TRACE(paths[static_cast<size_t>(i)]);
    auto ahead = Texture2D::Load(paths[static_cast<size_t>(i)]);
    auto direct = Texture2D::FromFile(root / "Ahead" / ("Picture" + std::to_string(i) + ".png"));
    ASSERT_TRUE(ahead);
    ASSERT_TRUE(direct);
    EXPECT_EQ(ahead->name, direct->name);
    EXPECT_EQ(ahead->width(), direct->width());
    EXPECT_EQ(ahead->height(), direct->height());
    EXPECT_EQ(ahead->GetPixels32(), direct->GetPixels32());
    // Like any store image's, its pixels go once uploaded and come back when read.
    ahead->PixelsUploaded();
    EXPECT_FALSE(ahead->pixelsInMemory());
    EXPECT_EQ(ahead->GetPixels32(), direct->GetPixels32());
    EXPECT_EQ(Texture2D::Load(paths[static_cast<size_t>(i)]), ahead) << "loaded once";
  }
  LogCapture log;
  EXPECT_EQ(Texture2D::Load("Ahead/Broken"), nullptr);
  EXPECT_EQ(log.Messages(ELogLevel::Error).size(), 1u) << "the bad file is reported when it is loaded";
  EXPECT_EQ(Texture2D::Load("Ahead/Nowhere"), nullptr);
}

TEST_F(TextureTest, ReadPixelsFailsCleanlyWithoutPixels) {
  // The headless device draws nothing; reading back must say so rather than invent pixels.
  Texture2D t(4, 4);
  std::string error;
  EXPECT_FALSE(t.ReadPixels(nullptr, RectInt(0, 0, 4, 4), 0, 0, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
