#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/image_codec.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

constexpr int W = 160, H = 120;
constexpr Color32 RED{255, 0, 0, 255}, BLUE{0, 0, 255, 255}, GREEN{0, 255, 0, 255}, MAGENTA{255, 0, 255, 255};

// Frames drawn by the real GL device in an off-screen SDL window (Mesa's software
// rasteriser when there is no display).
class GlRenderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    if (!Platform::Init(Config(), &error)) GTEST_SKIP() << "no GL context in this environment: " << error;
  }
  static PlatformConfig Config() {
    PlatformConfig config;
    config.width = W;
    config.height = H;
    config.audio = false;
    config.msaaSamples = 0;  // exact pixels at edges
    config.vsync = false;
    return config;
  }
  void TearDown() override {
    RenderSystem::SetRedrawOnlyChanges(false);
    EngineTest::TearDown();
    Platform::Shutdown();
  }

  Color32 ScreenPixel(int x, int y) {
    std::vector<uint8_t> p;
    std::string error;
    EXPECT_TRUE(RenderSystem::ReadPixels(nullptr, RectInt(x, y, 1, 1), &p, &error)) << error;
    return p.size() == 4 ? Color32(p[0], p[1], p[2], p[3]) : Color32();
  }

  // Orthographic camera 2 units high, looking north from z = -5, on a blue background.
  Camera* MakeCamera() {
    GameObject* g = GameObject::Create("Camera");
    g->transform().SetPosition({0, 0, -5});
    auto* c = g->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 1;
    c->backgroundColor = Color(0, 0, 1);
    return c;
  }
  SpriteRenderer* MakeSprite(const Color& color, const Vector3& at, int order) {
    static auto white = [] {
      auto t = std::make_shared<Texture2D>(4, 4);
      t->Fill(Color32(255, 255, 255, 255));
      return t;
    }();
    GameObject* g = GameObject::Create("sprite");
    g->transform().SetPosition(at);
    auto* r = g->AddComponent<SpriteRenderer>(Sprite::Create(white, {0.5f, 0.5f}, 8));  // half a unit wide
    r->color = color;
    r->sortingOrder = order;
    return r;
  }
};

TEST_F(GlRenderTest, OffscreenFrameShowsMeshesSpritesAndOverlay) {
  EXPECT_TRUE(Platform::rendererDescription().find("GL") != std::string::npos) << Platform::rendererDescription();
  EXPECT_EQ(Screen::width(), W);
  EXPECT_EQ(Screen::height(), H);
  MakeCamera();
  GameObject* quad = GameObject::Create("red quad");
  quad->AddComponent<MeshFilter>(MeshBuilder::Quad({1, 1}));
  auto red = std::make_shared<Material>("Unlit/Color");
  red->SetColor(Color(1, 0, 0));
  quad->AddComponent<MeshRenderer>(red);
  // Overlapping sprites to the right: the higher order covers the lower one although the
  // lower one stands closer to the camera.
  MakeSprite(Color(1, 1, 0), {1.0f, 0, -2}, 0);
  MakeSprite(Color(0, 1, 0), {1.1f, 0, -1}, 1);
  Overlay::AddDrawer([] { Overlay::AddQuad(0, Rect(W - 12, H - 12, 10, 10), Color(1, 0, 1)); });

  Frames(2);

  EXPECT_EQ(ScreenPixel(W / 2, H / 2), RED);
  for (auto [x, y] : {std::pair{1, 1}, std::pair{W - 2, 1}, std::pair{1, H - 2}}) EXPECT_EQ(ScreenPixel(x, y), BLUE);
  // x = 1.05 units lies in both sprites: 60 px per unit from the centre.
  EXPECT_EQ(ScreenPixel(W / 2 + 63, H / 2), GREEN);
  EXPECT_EQ(ScreenPixel(W - 7, H - 7), MAGENTA);
  // A software rasteriser keeps the window's back buffer: frames go there, with no
  // screen-sized target of their own.
  auto* gl = dynamic_cast<GlRenderDevice*>(&RenderSystem::device());
  ASSERT_TRUE(gl);
  if (IsSoftwareRenderer(gl->DescribeContext())) {
    EXPECT_TRUE(gl->drawsIntoWindow());
  }
  // Backface: the quad turned around is culled, the background shows.
  quad->transform().SetEulerAngles({0, 180, 0});
  Frames(1);
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), BLUE);
}

// The built-in unlit shaders read only what they say, whatever else a material or mesh holds
// (a texture on "Unlit/Color", vertex colours under "Unlit/Texture"...).
TEST_F(GlRenderTest, EachShaderColoursWithWhatItReads) {
  MakeCamera();
  auto yellow = std::make_shared<Texture2D>(4, 4);
  yellow->Fill(Color32(255, 255, 0, 255));
  auto mesh = MeshBuilder::Quad({2, 2});  // fills the view
  mesh->SetColors(std::vector<Color>(mesh->vertices().size(), Color(0, 1, 1)));
  struct Case {
    const char* shader;
    Color32 expected;
  };
  // Texture (1, 1, 0) × vertex colour (0, 1, 1) × colour (1, 0.6, 1), each as it applies.
  for (const Case& c : {Case{"Unlit/Color", Color32(255, 153, 255, 255)}, Case{"Unlit/Texture", Color32(255, 255, 0, 255)},
                        Case{"Unlit/Transparent", Color32(255, 153, 0, 255)},
                        Case{"Sprites/Default", Color32(0, 153, 0, 255)}}) {
    SCOPED_TRACE(c.shader);
    GameObject* quad = GameObject::Create("quad");
    quad->AddComponent<MeshFilter>(mesh);
    auto material = std::make_shared<Material>(c.shader);
    material->SetColor(Color(1, 0.6f, 1));
    material->SetMainTexture(yellow);
    quad->AddComponent<MeshRenderer>(material);
    Frames(1);
    EXPECT_EQ(ScreenPixel(W / 2, H / 2), c.expected);
    DestroyImmediate(quad);
  }
}

// The lit program is built for the first mesh that needs it, frames after the start.
TEST_F(GlRenderTest, ALitMeshShowsOnAFrameAfterUnlitOnes) {
  MakeCamera();
  Frames(2);
  const Color ambient = RenderSettings::ambientLight();
  RenderSettings::SetAmbientLight(Color(1, 1, 0.5f));
  GameObject* quad = GameObject::Create("lit quad");
  quad->AddComponent<MeshFilter>(MeshBuilder::Quad({2, 2}));
  auto material = std::make_shared<Material>("Standard");
  material->SetColor(Color(0.4f, 0.6f, 0.4f));
  quad->AddComponent<MeshRenderer>(material);
  Frames(1);
  // No light: the colour times the ambient light.
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), Color32(102, 153, 51, 255));
  RenderSettings::SetAmbientLight(ambient);
}

std::vector<uint8_t> Screen() {
  std::vector<uint8_t> p;
  std::string error;
  EXPECT_TRUE(RenderSystem::ReadPixels(nullptr, RectInt(0, 0, W, H), &p, &error)) << error;
  return p;
}

// Channel values of two frames that differ by more than `tolerance`.
int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += std::abs(int{a[i]} - int{b[i]}) > tolerance;
  return n;
}

// Small pictures drawn as sprites are read from textures they share: a frame of sprites with a
// picture each binds one texture, and looks as it does with a texture for each picture
// (pictures with mipmaps keep their own, and read the same texels when drawn magnified, or the
// same 2 x 2 means at half size). When the pictures go, so does their texture.
TEST_F(GlRenderTest, SmallPicturesShareATextureAndLookTheSame) {
  MakeCamera();
  auto* gl = dynamic_cast<GlRenderDevice*>(&RenderSystem::device());
  ASSERT_TRUE(gl);
  auto picture = [](int i, int size, bool ownTexture) {
    auto t = std::make_shared<Texture2D>(size, size, ownTexture);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        t->SetPixel32(x, y, Color32(static_cast<uint8_t>(60 * i + 20 * (x % 8)), static_cast<uint8_t>(255 - 30 * (y % 8)),
                                    (x + y) % 2 ? 255 : 0, 255));
    t->Apply();
    return t;
  };
  std::vector<GameObject*> shown;
  auto clear = [&] {
    for (GameObject* g : shown) DestroyImmediate(g);
    shown.clear();
  };
  // Four pictures side by side, `size` texels a side, `scale` screen pixels a texel.
  auto show = [&](int size, float scale, bool ownTexture) {
    clear();
    for (int i = 0; i < 4; ++i) {
      GameObject* g = GameObject::Create("picture");
      g->transform().SetPosition({-0.9f + 0.6f * i, 0, -1});
      g->transform().SetLocalScale({scale * size / 60.0f / 0.5f, scale * size / 60.0f / 0.5f, 1});
      g->AddComponent<SpriteRenderer>(Sprite::Create(picture(i, size, ownTexture), {0.5f, 0.5f}, size * 2.0f));
      shown.push_back(g);
    }
    Frames(2);
    return Screen();
  };
  struct Case {
    const char* what;
    int size;
    float scale;
    int tolerance;
  };
  for (const Case& c : {Case{"magnified", 6, 5.0f, 1}, Case{"at half size", 64, 0.45f, 2}}) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> own = show(c.size, c.scale, true);
    EXPECT_EQ(gl->texturePages(), 0);
    EXPECT_EQ(gl->stats().textureChanges, 4);
    const std::vector<uint8_t> shared = show(c.size, c.scale, false);
    EXPECT_EQ(gl->texturePages(), 1);
    EXPECT_EQ(gl->stats().textureChanges, 1);
    EXPECT_EQ(Differences(shared, own, c.tolerance), 0);
  }
  // Put on their page at half size, then drawn larger: they look as pictures first drawn at
  // that size.
  show(64, 0.45f, false);
  for (GameObject* g : shown) g->transform().SetLocalScale({0.55f * 64 / 30.0f, 0.55f * 64 / 30.0f, 1});
  Frames(2);
  const std::vector<uint8_t> larger = Screen();
  EXPECT_EQ(Differences(larger, show(64, 0.55f, false), 0), 0);
  clear();
  Frames(2);
  EXPECT_EQ(gl->texturePages(), 0);
}

// A picture on a shared texture shows its new pixels when they change, and its new size.
TEST_F(GlRenderTest, ASharedPictureShowsItsChangesAndNewSize) {
  MakeCamera();
  auto* gl = dynamic_cast<GlRenderDevice*>(&RenderSystem::device());
  ASSERT_TRUE(gl);
  auto picture = std::make_shared<Texture2D>(4, 4);
  picture->Fill(RED);
  picture->Apply();
  GameObject::Create("picture")->AddComponent<SpriteRenderer>(Sprite::Create(picture, {0.5f, 0.5f}, 8));
  Frames(1);
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), RED);
  EXPECT_EQ(gl->texturePages(), 1);
  picture->Fill(GREEN);
  picture->Apply();
  Frames(1);
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), GREEN);
  EXPECT_EQ(gl->texturePages(), 1);
  picture->Reinitialize(8, 8);
  picture->Fill(MAGENTA);
  picture->Apply();
  Frames(1);
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), MAGENTA);
  EXPECT_EQ(gl->texturePages(), 1) << "the old place went with the old size";
}

// Frames redrawn only where they changed look exactly like frames drawn whole.
TEST_F(GlRenderTest, RedrawingOnlyTheChangedPartGivesTheWholeFrame) {
  Camera* camera = MakeCamera();
  SpriteRenderer* moving = MakeSprite(Color(1, 1, 0), {-0.5f, 0, -1}, 1);
  MakeSprite(Color(0, 1, 0), {0, 0, -2}, 0);
  Overlay::AddDrawer([] { Overlay::AddQuad(0, Rect(W - 12, H - 12, 10, 10), Color(1, 0, 1)); });
  RenderSystem::SetRedrawOnlyChanges(true);
  Frames(1);
  EXPECT_TRUE(RenderSystem::lastFrameDrawn());
  Frames(1);
  EXPECT_FALSE(RenderSystem::lastFrameDrawn()) << "nothing changed";

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a sprite moved over another", [&] { moving->transform().SetPosition({0.2f, 0.1f, -1}); }},
      {"its colour changed", [&] { moving->color = Color(1, 0, 0); }},
      {"it went below the other", [&] { moving->sortingOrder = -1; }},
      {"it was switched off", [&] { moving->SetEnabled(false); }},
      {"the camera moved", [&] { camera->transform().SetPosition({0.3f, 0, -5}); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Frames(1);
    EXPECT_TRUE(RenderSystem::lastFrameDrawn());
    std::vector<uint8_t> partial = Screen();
    RenderSystem::SetRedrawOnlyChanges(false);
    Frames(1);
    EXPECT_EQ(partial, Screen());
    RenderSystem::SetRedrawOnlyChanges(true);
    Frames(1);  // the whole frame again, as the base of the next step
  }
  RenderSystem::SetRedrawOnlyChanges(false);
}

// A small part that keeps changing in place is drawn at a fraction of the frame rate; a
// change that travels is drawn every frame.
TEST_F(GlRenderTest, ASmallLoopInPlaceIsDrawnLessOftenThanMotion) {
  MakeCamera();
  SpriteRenderer* sprite = MakeSprite(Color(1, 1, 0), {0, 0, -1}, 0);
  RenderSystem::SetRedrawOnlyChanges(true);
  auto drawnOf = [&](int frames, const std::function<void(int)>& change) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
      change(i);
      Frames(1);
      drawn += RenderSystem::lastFrameDrawn() ? 1 : 0;
    }
    return drawn;
  };
  sprite->transform().SetLocalScale({0.2f, 0.2f, 1});
  auto loop = [&](int i) { sprite->color = Color(1, (i % 8) / 8.0f, 0); };
  EXPECT_EQ(drawnOf(30, loop), 30) << "not yet seen to stay in place";
  drawnOf(120, loop);
  int looping = drawnOf(60, loop);
  EXPECT_GE(looping, 10);
  EXPECT_LE(looping, 20);
  int travelling = drawnOf(60, [&](int i) { sprite->transform().SetPosition({-1.0f + i * 0.03f, 0.6f, -1}); });
  EXPECT_EQ(travelling, 60);
  RenderSystem::SetRedrawOnlyChanges(false);
}

// Ambient motion (scenery) reaches the screen a few times a second, even while it travels,
// and whatever else is drawn meanwhile; any other change is drawn at once, and the ambient
// motion with it only where the two meet.
TEST_F(GlRenderTest, AmbientMotionAloneIsDrawnAtALowRate) {
  MakeCamera();
  SpriteRenderer* scenery = MakeSprite(Color(1, 1, 0), {0, 0, -1}, 0);
  SpriteRenderer* answer = MakeSprite(Color(0, 1, 0), {0.5f, -0.5f, -1}, 1);
  scenery->transform().SetLocalScale({0.2f, 0.2f, 1});
  answer->transform().SetLocalScale({0.2f, 0.2f, 1});
  scenery->ambient = true;
  RenderSystem::SetRedrawOnlyChanges(true);
  Frames(1);
  auto drawnOf = [&](int frames, bool answerChanges) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
      scenery->transform().SetPosition({-1.0f + i * 0.03f, 0.3f, -1});
      if (answerChanges) answer->color = Color(0, 1, (i % 2) * 0.5f);
      Frames(1);
      drawn += RenderSystem::lastFrameDrawn() ? 1 : 0;
    }
    return drawn;
  };
  int alone = drawnOf(120, false);  // two seconds
  EXPECT_GE(alone, 4);
  EXPECT_LE(alone, 10);
  EXPECT_EQ(drawnOf(30, true), 30);
  // Scenery that moved far from the answer is held back while the answer is drawn, then shown
  // at its own rate, so the screen ends where it should.
  const Color32 yellow(255, 255, 0, 255), blue(0, 0, 255, 255);
  auto sceneryPixel = [&] {
    return ScreenPixel(W / 2 + static_cast<int>(0.6f * H / 2), H / 2 + static_cast<int>(0.6f * H / 2));
  };
  // Just after the scenery was last drawn, so that its next move waits for its turn.
  auto justAfterSceneryDrawn = [&] {
    for (int i = 0; i < 60; ++i) {
      scenery->transform().SetPosition({-0.6f - (i % 2) * 0.1f, 0.3f, -1});
      Frames(1);
      if (RenderSystem::lastFrameDrawn()) return;
    }
    FAIL() << "the scenery was not drawn";
  };
  justAfterSceneryDrawn();
  scenery->transform().SetPosition({0.6f, 0.6f, -1});
  answer->color = Color(1, 0, 0);
  Frames(1);
  ASSERT_TRUE(RenderSystem::lastFrameDrawn());
  EXPECT_EQ(sceneryPixel(), blue) << "held back";
  for (int i = 0; i < 20; ++i) {
    answer->color = Color(1, 0, (i % 2 + 1) * 0.25f);
    Frames(1);
    ASSERT_TRUE(RenderSystem::lastFrameDrawn());
  }
  EXPECT_EQ(sceneryPixel(), yellow);
  // Scenery that moves onto the part drawn for the answer is drawn with it at once, whole:
  // the answer's part covers x 105..115 (a 6-pixel square and a margin), the scenery 112..118.
  justAfterSceneryDrawn();
  scenery->transform().SetPosition({0.58f, -0.5f, -1});
  answer->color = Color(0, 1, 1);
  Frames(1);
  EXPECT_EQ(ScreenPixel(117, 30), yellow) << "the scenery's side beyond the answer's part";
  scenery->ambient = false;
  EXPECT_EQ(drawnOf(30, false), 30) << "no longer scenery: drawn every frame";
  RenderSystem::SetRedrawOnlyChanges(false);
}

// A screen with nothing but scenery moving for half a second waits several beats between
// frames, unless an event is waiting; input, or anything else that changes, brings the full
// rate back.
TEST_F(GlRenderTest, AScreenAtRestWaitsLongerForItsNextFrameButNotForAnEvent) {
  using Clock = std::chrono::steady_clock;
  MakeCamera();
  SpriteRenderer* scenery = MakeSprite(Color(1, 1, 0), {0, 0, -1}, 0);
  SpriteRenderer* answer = MakeSprite(Color(0, 1, 0), {0.5f, -0.5f, -1}, 1);
  scenery->ambient = true;
  RenderSystem::SetRedrawOnlyChanges(true);
  auto waitMs = [](int frames) {
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) Platform::WaitForNextFrame();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  Frames(1);
  EXPECT_EQ(RenderSystem::framesAtRest(), 0) << "the first frame is drawn whole";
  for (int i = 0; i < 40; ++i) {
    scenery->transform().SetPosition({-1.0f + i * 0.03f, 0.3f, -1});
    Frames(1);
  }
  EXPECT_EQ(RenderSystem::framesAtRest(), 40);
  Platform::PumpEvents();  // what the window said when it opened
  waitMs(1);
  EXPECT_GE(waitMs(3), 3 * 4 * 16.0) << "every fourth beat of 1/60 s";
  Platform::SetSlowFramesAtRest(false);
  EXPECT_LT(waitMs(3), 3 * 4 * 16.0) << "every beat when asked to keep them all";
  Platform::SetSlowFramesAtRest(true);

  SDL_Event e{};
  e.type = SDL_USEREVENT;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  EXPECT_LT(waitMs(1), 40.0) << "an event waiting is answered at once";
  Platform::PumpEvents();
  EXPECT_GE(waitMs(1), 3 * 16.0) << "the event was read: resting again";
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = W / 2;
  e.motion.y = H / 2;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  Platform::PumpEvents();
  EXPECT_LT(waitMs(3), 3 * 4 * 16.0) << "every beat for a while after the player's input";

  answer->color = Color(1, 0, 0);
  Frames(1);
  EXPECT_EQ(RenderSystem::framesAtRest(), 0);
  double busy = waitMs(6);
  EXPECT_GE(busy, 6 * 16.0);
  EXPECT_LT(busy, 6 * 4 * 16.0) << "back to every beat";
  RenderSystem::SetRedrawOnlyChanges(false);
  EXPECT_EQ(RenderSystem::framesAtRest(), 0);
}

TEST_F(GlRenderTest, ScreenshotIsWhatTheWindowShowsTopRowFirst) {
  MakeCamera()->backgroundColor = Color(0, 0, 1, 0);  // transparent background still saves opaque
  Overlay::AddDrawer([] { Overlay::AddQuad(0, Rect(0, H - 10, 10, 10), Color(1, 0, 0)); });
  Frames(1);
  auto path = std::filesystem::temp_directory_path() / "brookmere-gl-screenshot.png";
  std::string error;
  ASSERT_TRUE(Platform::SaveScreenshot(path.string(), &error)) << error;
  auto shot = Texture2D::FromFile(path, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width(), W);
  EXPECT_EQ(shot->height(), H);
  EXPECT_EQ(shot->GetPixel32(3, H - 3), RED);  // the top-left corner of the window
  EXPECT_EQ(shot->GetPixel32(W / 2, H / 2), BLUE);
}

// A picture of the resource store is kept once, on the GPU: drawn, its pixels leave memory,
// and a new context (a new device) still draws it.
TEST_F(GlRenderTest, StorePicturesLiveOnTheGpuAndSurviveANewContext) {
  auto root = std::filesystem::temp_directory_path() / "brookmere-tests" / "gl-store-picture";
  std::filesystem::create_directories(root / "Art");
  const std::vector<Color32> red(16, RED);
  ASSERT_TRUE(WritePngFile(root / "Art" / "Red.png", reinterpret_cast<const uint8_t*>(red.data()), 4, 4));
  Resources::AddRoot(root);
  auto picture = Texture2D::Load("Art/Red");
  ASSERT_TRUE(picture);
  MakeCamera();
  GameObject* g = GameObject::Create("picture");
  g->AddComponent<SpriteRenderer>(Sprite::Create(picture, {0.5f, 0.5f}, 8));
  Frames(1);
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), RED);
  EXPECT_FALSE(picture->pixelsInMemory());

  Platform::Shutdown();
  std::string error;
  ASSERT_TRUE(Platform::Init(Config(), &error)) << error;
  Frames(1);
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), RED);
  EXPECT_EQ(picture->GetPixel32(3, 3), RED);
}

TEST_F(GlRenderTest, CameraIntoRenderTextureReadsBack) {
  Camera* c = MakeCamera();
  c->backgroundColor = Color(0, 1, 0);
  c->targetTexture = std::make_shared<RenderTexture>(8, 4);
  Frames(1);
  Texture2D copy(8, 4);
  std::string error;
  ASSERT_TRUE(copy.ReadPixels(c->targetTexture.get(), RectInt(0, 0, 8, 4), 0, 0, &error)) << error;
  EXPECT_EQ(copy.GetPixel32(7, 3), GREEN);
  // Nothing drew to the screen: it shows black.
  EXPECT_EQ(ScreenPixel(W / 2, H / 2), Color32(0, 0, 0, 255));
  EXPECT_FALSE(copy.ReadPixels(c->targetTexture.get(), RectInt(4, 0, 8, 4), 0, 0, &error));
}

TEST_F(GlRenderTest, ShadersAlsoBuildAsGlslEs300) {
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
    GTEST_SKIP() << "this GL driver cannot compile GLSL ES 3.00";
  GlRenderDevice es;
  std::string error;
  EXPECT_TRUE(es.Initialize(EGlslDialect::Essl300, 0, &error)) << error;
}

// What Present() puts on the window is the finished frame, whole at first, then where only a
// part was redrawn, that part over what the window already showed.
TEST_F(GlRenderTest, TheWindowShowsTheFinishedFrame) {
  GlRenderDevice dev;
  std::string error;
  ASSERT_TRUE(dev.Initialize(EGlslDialect::Glsl330, 0, &error)) << error;
  std::vector<uint8_t> window(static_cast<size_t>(W) * H * 4);
  dev.SetSwapCallback([&window] {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
  });
  auto frame = [&dev](const RectInt& scissor, const Color& colour) {
    dev.BeginFrame(W, H);
    RenderPass pass;
    pass.viewport = RectInt(0, 0, W, H);
    pass.scissor = scissor;
    pass.background = colour;
    dev.Execute(pass);
    dev.EndFrame();
    dev.Present();
  };
  auto at = [&window](int x, int y) {
    const uint8_t* p = &window[(static_cast<size_t>(y) * W + x) * 4];
    return Color32(p[0], p[1], p[2], 255);
  };
  frame(RectInt(), Color(1, 0, 0));
  EXPECT_EQ(at(0, 0), RED);
  EXPECT_EQ(at(W - 1, H - 1), RED);
  frame(RectInt(10, 20, 30, 40), Color(0, 1, 0));
  std::vector<uint8_t> finished;
  ASSERT_TRUE(dev.ReadPixels(nullptr, RectInt(0, 0, W, H), &finished, &error)) << error;
  EXPECT_EQ(at(10, 20), GREEN);
  EXPECT_EQ(at(39, 59), GREEN);
  EXPECT_EQ(at(40, 59), RED);
  EXPECT_EQ(at(9, 20), RED);
  for (size_t i = 0; i < finished.size(); i += 4)
    ASSERT_TRUE(std::equal(&finished[i], &finished[i] + 3, &window[i])) << "pixel " << i / 4;
}

TEST(PlatformHeadlessTest, HeadlessUsesTheNullDeviceAndRefusesScreenshots) {
  PlatformConfig config;
  config.headless = true;
  config.width = 720;
  config.height = 1280;
  std::string error;
  ASSERT_TRUE(Platform::Init(config, &error)) << error;
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_STREQ(RenderSystem::device().name(), "null");
  EXPECT_FALSE(Platform::SaveScreenshot("/tmp/never.png", &error));
  EXPECT_NE(error.find("headless"), std::string::npos) << error;
  Platform::PumpEvents();
  EXPECT_FALSE(Platform::quitRequested());
  Platform::Shutdown();
}

// Without a display to ask, frames are paced at 60 per second; a late frame is not made up
// for with a burst of frames that do not wait.
TEST(PlatformHeadlessTest, FramesWaitForTheirTurnAtSixtyPerSecond) {
  PlatformConfig config;
  config.headless = true;
  std::string error;
  ASSERT_TRUE(Platform::Init(config, &error)) << error;
  EXPECT_EQ(Platform::refreshRate(), 60);
  using Clock = std::chrono::steady_clock;
  Platform::WaitForNextFrame();
  auto start = Clock::now();
  for (int i = 0; i < 6; ++i) Platform::WaitForNextFrame();
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(95));  // 6 frames of 16.7 ms, less rounding
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a long frame
  start = Clock::now();
  Platform::WaitForNextFrame();
  Platform::WaitForNextFrame();
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(15));
  Platform::Shutdown();
}

TEST_F(GlRenderTest, TheScreensDotsPerInchAreTheDisplaysUnlessGiven) {
  // The off-screen display may say nothing: then 96.
  EXPECT_GT(Screen::dpi(), 0.0f);
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    PlatformConfig config;
    config.headless = headless;
    config.width = 800;
    config.height = 480;
    config.audio = false;
    config.msaaSamples = 0;
    config.dpi = 160;
    std::string error;
    ASSERT_TRUE(Platform::Init(config, &error)) << error;
    EXPECT_FLOAT_EQ(Screen::dpi(), 160.0f);
    config.dpi = 0;
    ASSERT_TRUE(Platform::Init(config, &error)) << error;
    if (headless) {
      EXPECT_FLOAT_EQ(Screen::dpi(), 96.0f);
    }
    EXPECT_GT(Screen::dpi(), 0.0f);
  }
}

}  // namespace
