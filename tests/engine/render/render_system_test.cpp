/*
 * Checks what RenderSystem makes of a scene and of the overlay. Some tests call BuildCameraPass or
 * BuildOverlayPass and inspect the commands and vertices in the RenderPass; others run frames and
 * read the statistics or the passes the device received. The render system, screen and overlay are
 * reached through static calls, so their state outlives a single object and the fixture sets it up
 * afresh for each test. Sprites, custom quads and overlay quads are batched by texture, which is
 * why so many checks count commands and indices.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_device.h"
#include "engine/render/overlay.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class RenderSystemTest : public testsupport::EngineTest {
 protected:
  // The device is set before Install, and the overlay is cleared so that quads queued earlier
  // cannot add to this test's counts. The camera comes last, once the engine and render system are
  // ready.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetResolution(320, 240);
    RenderSystem::SetDevice(std::make_unique<NullRenderDevice>());
    RenderSystem::Install();
    Overlay::Clear();
    camera = GameObject::Create("Camera")->AddComponent<Camera>();
  }
  // Undoes SetUp in reverse: the render system goes before the engine state under it.
  void TearDown() override {
    RenderSystem::Uninstall();
    EngineTest::TearDown();
  }
  // Puts a sprite on the z axis at the given distance. Callers here use the same z of 5
  // throughout, which leaves sortingOrder to decide what is drawn first.
  SpriteRenderer* MakeSprite(std::shared_ptr<Sprite> s, float z, int order) {
    GameObject* g = GameObject::Create("sprite");
    g->transform().SetPosition({0, 0, z});
    auto* r = g->AddComponent<SpriteRenderer>(std::move(s));
    r->sortingOrder = order;
    return r;
  }
  Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, ConsecutiveSpritesOfOneTextureDrawTogether) {
  auto a = Sprite::Create(std::make_shared<Texture2D>(4, 4));
  auto b = Sprite::Create(std::make_shared<Texture2D>(4, 4));
  MakeSprite(a, 5, 0);
  MakeSprite(a, 5, 1);
  MakeSprite(b, 5, 2);
  MakeSprite(a, 5, 3);
  RenderPass pass;
  RenderSystem::BuildCameraPass(*camera, &pass);
  // Orders 0 and 1 share a texture and become one command of 2 * 6 = 12 indices. The last sprite
  // uses that texture again but cannot join them, since it would then be drawn before b instead of
  // over it. Four quads give 16 vertices.
  ASSERT_EQ(pass.commands.size(), 3u);
  EXPECT_EQ(pass.commands[0].indexCount, 12u);
  EXPECT_EQ(pass.commands[1].texture, b->texture().get());
  EXPECT_EQ(pass.streamVertices.size(), 16u);
  EXPECT_FALSE(pass.commands[0].depthWrite);
}

TEST_F(RenderSystemTest, SpriteQuadFollowsPivotScaleAndFlip) {
  auto tex = std::make_shared<Texture2D>(200, 100);
  // Pivot at the bottom-left: the sprite spans 2 x 1 units up and right of its object.
  SpriteRenderer* r = MakeSprite(Sprite::Create(tex, {0, 0}, 100), 5, 0);
  r->transform().SetLocalScale({2, 2, 1});
  RenderPass pass;
  RenderSystem::BuildCameraPass(*camera, &pass);
  ASSERT_EQ(pass.streamVertices.size(), 4u);
  // At 100 pixels a unit the 200 x 100 texture is 2 x 1 units, and the scale doubles it to 4 x 2.
  // Vertices 0 and 2 are opposite corners: the pivot and (4, 2).
  EXPECT_EQ(pass.streamVertices[0].position, Vector3(0, 0, 5));
  EXPECT_EQ(pass.streamVertices[2].position, Vector3(4, 2, 5));
  EXPECT_EQ(pass.streamVertices[2].uv, Vector2(1, 1));
  r->flipX = true;
  // The same pass is filled again, and the checks below read from index 0, so a build has to
  // replace the earlier contents rather than append to them.
  RenderSystem::BuildCameraPass(*camera, &pass);
  // Mirrored about the pivot: the texture's left edge is now at the right.
  EXPECT_EQ(pass.streamVertices[0].position, Vector3(0, 0, 5));
  EXPECT_EQ(pass.streamVertices[2].position, Vector3(-4, 2, 5));
  EXPECT_EQ(pass.streamVertices[2].uv, Vector2(1, 1));
}

TEST_F(RenderSystemTest, MeshCommandsCarryMaterialAndPlacement) {
  GameObject* g = GameObject::Create("box");
  g->transform().SetPosition({1, 2, 3});
  g->AddComponent<MeshFilter>(MeshBuilder::Box());
  auto m = std::make_shared<Material>("Unlit/Color");
  m->SetColor(Color(1, 0, 0));
  g->AddComponent<MeshRenderer>(m);
  RenderPass pass;
  RenderSystem::BuildCameraPass(*camera, &pass);
  ASSERT_EQ(pass.commands.size(), 1u);
  const DrawCommand& c = pass.commands[0];
  EXPECT_EQ(c.program, EShaderProgram::UnlitColor);
  EXPECT_EQ(c.color, Color(1, 0, 0));
  // Column 3 of a glm matrix holds the translation; the conversion drops w.
  EXPECT_EQ(Vector3(c.model[3]), Vector3(1, 2, 3));
  // Meshes write depth, unlike the sprites above, which rely on their drawing order.
  EXPECT_TRUE(c.depthWrite);
  EXPECT_EQ(c.cull, ECullMode::Back);
}

TEST_F(RenderSystemTest, FramesReachTheDeviceThroughTheRenderHook) {
  MakeSprite(Sprite::Create(std::make_shared<Texture2D>(2, 2)), 5, 0);
  GameObject* g = GameObject::Create("box");
  g->transform().SetPosition({0, 0, 5});
  g->AddComponent<MeshFilter>(MeshBuilder::Box());
  g->AddComponent<MeshRenderer>(std::make_shared<Material>("Standard"));
  Frames(2);
  const RenderStats& s = RenderSystem::stats();
  // The frame count adds up over both frames, while the figures below are for the last frame
  // alone: one draw for the sprite and one for the box, not four.
  EXPECT_EQ(s.frames, 2);
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_EQ(s.triangles, 12 + 2);
  // The screen clear pass and the camera's pass.
  EXPECT_EQ(s.passes, 2);
}

TEST_F(RenderSystemTest, OverlayQuadsSortByOrderBatchAndLastOneFrame) {
  auto tex = std::make_shared<Texture2D>(2, 2);
  Overlay::AddQuad(10, Rect(0, 0, 10, 10), Color(1, 0, 0));
  Overlay::AddQuad(-5, Rect(0, 0, 10, 10), Color(0, 1, 0));
  Overlay::AddQuad(10, Rect(5, 5, 10, 10), Color(0, 0, 1));
  Overlay::AddQuad(10, Rect(5, 5, 10, 10), Color::White(), tex);
  // Entirely outside its clip rectangle: not drawn at all.
  Overlay::AddQuad(10, Rect(0, 0, 10, 10), Color::White(), nullptr, Rect(0, 0, 1, 1), Rect(100, 100, 5, 5));
  std::vector<OverlayQuad> quads = Overlay::TakeFrame();
  // TakeFrame still returns the clipped quad; it is BuildOverlayPass that leaves it out. Equal
  // orders keep the order they were added in, so red comes before blue.
  ASSERT_EQ(quads.size(), 5u);
  EXPECT_EQ(quads[0].color, Color(0, 1, 0));
  EXPECT_EQ(quads[1].color, Color(1, 0, 0));
  EXPECT_EQ(quads[2].color, Color(0, 0, 1));
  RenderPass pass;
  RenderSystem::BuildOverlayPass(quads, 320, 240, &pass);
  // Solid quads of orders -5 and 10 batch together; the textured one starts a new batch.
  ASSERT_EQ(pass.commands.size(), 2u);
  // Three solid quads of 6 indices each. Had the clipped quad been drawn, it would have followed
  // the textured one and made a third command.
  EXPECT_EQ(pass.commands[0].indexCount, 18u);
  EXPECT_EQ(pass.commands[1].texture, tex.get());
  EXPECT_FALSE(pass.commands[0].depthTest);
  EXPECT_TRUE(Overlay::TakeFrame().empty());
}

TEST_F(RenderSystemTest, OverlayDrawersRunInsideEveryFrame) {
  int calls = 0;
  // The drawer holds calls by reference, so it must be removed before this test returns.
  int id = Overlay::AddDrawer([&] {
    ++calls;
    Overlay::AddQuad(0, Rect(0, 0, 4, 4), Color::White());
  });
  Frames(3);
  EXPECT_EQ(calls, 3);
  // One draw after three frames shows that quads from earlier frames do not pile up.
  EXPECT_EQ(RenderSystem::stats().drawCalls, 1);
  Overlay::RemoveDrawer(id);
  Frames(1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(RenderSystem::stats().drawCalls, 0);
}

TEST_F(RenderSystemTest, RenderTextureCamerasDrawBeforeScreenCameras) {
  Camera* toTexture = GameObject::Create("rt camera")->AddComponent<Camera>();
  toTexture->targetTexture = std::make_shared<RenderTexture>(32, 32);
  // The depth of 10 must not hold this camera back: its target texture is what puts it ahead of
  // the screen camera.
  toTexture->depth = 10;
  // Notes the target of each pass in the order received, then lets the base class handle the pass
  // as usual. A null target is the screen.
  struct Recorder : NullRenderDevice {
    std::vector<const RenderTexture*> targets;
    void Execute(const RenderPass& pass) override {
      targets.push_back(pass.target);
      NullRenderDevice::Execute(pass);
    }
  };
  auto recorder = std::make_unique<Recorder>();
  // Taken before the move, since the unique_ptr is empty afterwards. It stays valid while the
  // render system keeps this device.
  Recorder* r = recorder.get();
  RenderSystem::SetDevice(std::move(recorder));
  RenderSystem::RenderFrame();
  ASSERT_EQ(r->targets.size(), 3u);
  EXPECT_EQ(r->targets[0], nullptr);  // the screen clear
  EXPECT_EQ(r->targets[1], toTexture->targetTexture.get());
  EXPECT_EQ(r->targets[2], nullptr);
}

}  // namespace

namespace {

// A renderer that builds its own quads, as particle systems do.
class TwoQuads : public Renderer {
  // The corners are fixed world positions that ignore the object's transform. Each quad runs
  // bottom-left, top-left, top-right, bottom-right, for x = 0 from (0, 0) through (0, 1) and (1,
  // 1) to (1, 0), and both share one texture so that they can batch.
  ENGINE_COMPONENT(TwoQuads)
  std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>(2, 2);
  bool drawsWorldQuads() const override { return true; }
  void AppendWorldQuads(const Camera&, std::vector<WorldQuad>* out) const override {
    for (float x : {0.0f, 2.0f}) {
      WorldQuad q;
      q.corners[0] = {x, 0, 5};
      q.corners[1] = {x, 1, 5};
      q.corners[2] = {x + 1, 1, 5};
      q.corners[3] = {x + 1, 0, 5};
      q.color = Color(1, 0, 0);
      out->push_back(q);
    }
  }
  const Texture* quadTexture() const override { return texture.get(); }
};

TEST_F(RenderSystemTest, RenderersWithTheirOwnQuadsSortAndBatchLikeSprites) {
  GameObject* g = GameObject::Create("particles");
  g->transform().SetPosition({0, 0, 5});
  auto* custom = g->AddComponent<TwoQuads>();
  custom->sortingOrder = 1;
  MakeSprite(Sprite::Create(std::make_shared<Texture2D>(2, 2)), 5, 2);
  MakeSprite(Sprite::Create(std::make_shared<Texture2D>(2, 2)), 5, 0);
  auto items = RenderSystem::CollectDrawItems(*camera);
  ASSERT_EQ(items.size(), 3u);
  // Added with orders 1, 2 and 0, so sorting has to move the custom renderer from first to the
  // middle.
  EXPECT_EQ(items[1].renderer, custom);
  RenderPass pass;
  RenderSystem::BuildCameraPass(*camera, &pass);
  ASSERT_EQ(pass.commands.size(), 3u);
  EXPECT_EQ(pass.commands[1].texture, custom->texture.get());
  // Both quads in one command: 2 * 6 indices.
  EXPECT_EQ(pass.commands[1].indexCount, 12u);
  EXPECT_EQ(pass.commands[1].program, EShaderProgram::Sprite);
}

}  // namespace
