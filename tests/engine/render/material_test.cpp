/*
 * Checks when renderers share a material and when one gets a copy of its own. sharedMaterial()
 * hands out the object the renderer holds, so a change through it reaches its other holders. The
 * first call of material() replaces that object with a private copy, and later calls return the
 * same copy until a shared material is set again. The remaining tests cover copying a material
 * directly, the shaders found by name and their properties, and the render queue that decides
 * whether a material counts as transparent.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class MaterialTest : public testsupport::EngineTest {
 protected:
  // The material may be null; one test below relies on that.
  MeshRenderer* MakeRenderer(const std::string& name, std::shared_ptr<Material> m) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<MeshFilter>(MeshBuilder::Box());
    return g->AddComponent<MeshRenderer>(std::move(m));
  }
};

TEST_F(MaterialTest, SharedMaterialChangesEveryRendererThatHoldsIt) {
  auto floor = std::make_shared<Material>("Unlit/Color");
  MeshRenderer* a = MakeRenderer("a", floor);
  MeshRenderer* b = MakeRenderer("b", floor);
  a->sharedMaterial()->SetColor(Color(1, 0, 0));
  EXPECT_EQ(b->sharedMaterial()->color(), Color(1, 0, 0));
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
}

TEST_F(MaterialTest, MaterialGivesTheRendererItsOwnCopyOnce) {
  auto floor = std::make_shared<Material>("Unlit/Color");
  floor->name = "Floor";
  floor->SetColor(Color(0, 1, 0));
  MeshRenderer* a = MakeRenderer("a", floor);
  MeshRenderer* b = MakeRenderer("b", floor);

  // This call makes the copy. It takes over the colour and points to the same shader object, and
  // its name gets " (Instance)" added.
  std::shared_ptr<Material> own = a->material();
  EXPECT_NE(own, floor);
  EXPECT_EQ(own->name, "Floor (Instance)");
  EXPECT_EQ(own->color(), Color(0, 1, 0));
  EXPECT_EQ(own->shader(), floor->shader());
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  EXPECT_EQ(a->sharedMaterial(), own) << "the copy is now what the renderer draws with";

  // Neither the original nor the other renderer holding it may see this change.
  own->SetColor(Color(0, 0, 1));
  EXPECT_EQ(floor->color(), Color(0, 1, 0));
  EXPECT_EQ(b->sharedMaterial(), floor);

  // Giving it a shared material again drops the ownership: the next material() copies anew.
  a->SetSharedMaterial(floor);
  EXPECT_FALSE(a->hasInstanceMaterial());
  EXPECT_NE(a->material(), floor);
}

TEST_F(MaterialTest, InstantiatedRendererSharesTheInstanceUntilItAsksForItsOwn) {
  auto floor = std::make_shared<Material>("Standard");
  MeshRenderer* source = MakeRenderer("source", floor);
  std::shared_ptr<Material> sourceOwn = source->material();
  // The new renderer takes over the pointer to the source's copy but not the ownership, so its own
  // material() call copies once more and the source keeps what it had.
  GameObject* copy = Instantiate(source->gameObject());
  auto* copied = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(copied->sharedMaterial(), sourceOwn);
  EXPECT_FALSE(copied->hasInstanceMaterial());
  EXPECT_NE(copied->material(), sourceOwn);
  EXPECT_EQ(source->material(), sourceOwn);
}

// With nothing to copy, material() supplies a material instead of returning null.
TEST_F(MaterialTest, RendererWithoutMaterialGetsAStandardOne) {
  MeshRenderer* r = MakeRenderer("bare", nullptr);
  EXPECT_EQ(r->material()->shader()->name(), "Standard");
}

TEST_F(MaterialTest, CopyConstructedMaterialIsIndependent) {
  Material a("Unlit/Transparent");
  auto tex = std::make_shared<Texture2D>(2, 2);
  a.SetMainTexture(tex);
  a.SetColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
  Material b(a);
  b.SetColor(Color(1, 1, 1, 1));
  // Clears the texture in the copy alone; the original keeps its own reference.
  b.SetMainTexture(nullptr);
  EXPECT_EQ(a.color(), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(a.mainTexture(), tex);
  EXPECT_EQ(b.mainTexture(), nullptr);
  EXPECT_NE(a.InstanceId(), b.InstanceId());
}

TEST_F(MaterialTest, ShadersByNameAndTheirProperties) {
  struct Case {
    const char* shader;
    bool color, texture, transparent;
  } cases[] = {
      {"Unlit/Color", true, false, false},   {"Unlit/Texture", false, true, false},
      {"Unlit/Transparent", true, true, true}, {"Standard", true, true, false},
      {"Sprites/Default", true, true, true},  {"UI/Default", true, true, true},
  };
  for (const Case& k : cases) {
    // Checked before the material is built, because a material with an unknown shader name falls
    // back to Unlit/Color and would hide the missing shader.
    ASSERT_NE(Shader::Find(k.shader), nullptr) << k.shader;
    Material m(k.shader);
    EXPECT_EQ(m.shader()->name(), k.shader);
    EXPECT_EQ(m.HasProperty("_Color"), k.color) << k.shader;
    EXPECT_EQ(m.HasProperty("_MainTex"), k.texture) << k.shader;
    EXPECT_EQ(m.isTransparent(), k.transparent) << k.shader;
  }
  EXPECT_EQ(Shader::Find("Unlit/Nothing"), nullptr);
}

TEST_F(MaterialTest, UnknownShaderFallsBackToUnlitColorAndSaysSo) {
  // Opened first, as the message comes from the constructor.
  LogCapture log;
  Material m("Legacy/Diffuse");
  EXPECT_EQ(m.shader()->name(), "Unlit/Color");
  EXPECT_TRUE(log.ContainsSubstring("Legacy/Diffuse"));
}

TEST_F(MaterialTest, NamedPropertiesAndQueue) {
  Material m("Standard");
  EXPECT_EQ(m.color(), Color::White());
  m.SetColor("_Color", Color(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(m.color(), Color(0.2f, 0.4f, 0.6f));
  m.SetFloat("_Glossiness", 0.25f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.25f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);
  EXPECT_EQ(m.renderQueue(), GEOMETRY_QUEUE);
  // Transparency follows the queue, so even a Standard material can become transparent. Setting -1
  // afterwards makes it count as opaque again.
  m.SetRenderQueue(TRANSPARENT_QUEUE);
  EXPECT_TRUE(m.isTransparent());
  m.SetRenderQueue(-1);
  EXPECT_FALSE(m.isTransparent());
}

}  // namespace
