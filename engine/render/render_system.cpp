#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_device.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

struct SystemState {
  std::unique_ptr<IRenderDevice> device = std::make_unique<NullRenderDevice>();
  int renderHook = 0;
  int presentHook = 0;
  int resetListener = 0;
  RenderPass scratch;
  // Working lists of a frame, kept between frames so that a steady frame allocates nothing.
  std::vector<DrawItem> items;
  std::vector<WorldQuad> quads;
  std::vector<Camera*> cameras;
  std::vector<OverlayQuad> overlay;
};

SystemState& State() {
  static auto* s = new SystemState();  // renderers may outlive static teardown
  return *s;
}

// Appends a quad (4 vertices, 2 triangles) to the pass's stream and returns its first index.
uint32_t AppendQuad(RenderPass& pass, const Vector3 (&p)[4], const Vector2 (&uv)[4], const Color& color) {
  uint32_t base = static_cast<uint32_t>(pass.streamVertices.size());
  uint32_t first = static_cast<uint32_t>(pass.streamIndices.size());
  StreamVertex v;
  Color32::FromColor(color).CopyTo(v.color);
  for (int i = 0; i < 4; ++i) {
    v.position = p[i];
    v.uv = uv[i];
    pass.streamVertices.push_back(v);
  }
  pass.streamIndices.insert(pass.streamIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  return first;
}

bool SameBatch(const DrawCommand& c, EShaderProgram program, const Texture* texture, const Color& color,
               const RectInt& clip) {
  return c.mesh == nullptr && c.program == program && c.texture == texture && c.color == color &&
         c.clip == clip && c.indexCount > 0;
}

bool Visible(const Renderer& r, const Camera& camera) {
  int layer = r.gameObject().layer;
  return layer < 0 || layer > 31 || (camera.cullingMask & (1 << layer)) != 0;
}

Vector4 TextureScaleOffset(const Material& m) {
  return {m.mainTextureScale().x, m.mainTextureScale().y, m.mainTextureOffset().x, m.mainTextureOffset().y};
}

const std::shared_ptr<Material>& FallbackMeshMaterial() {
  static const std::shared_ptr<Material> m = std::make_shared<Material>("Standard");
  return m;
}

void AddMesh(RenderPass& pass, const MeshRenderer& r, const Mesh& mesh, const Material& m) {
  const Shader& s = *m.shader();
  DrawCommand c;
  c.program = s.program();
  c.blend = s.blend();
  c.cull = s.cull();
  c.depthTest = true;
  c.depthWrite = s.depthWrite();
  c.mesh = &mesh;
  c.model = r.transform().localToWorldMatrix();
  c.color = s.HasProperty("_Color") ? m.color() : Color::White();
  std::shared_ptr<Texture> tex = m.mainTexture();
  c.texture = tex.get();
  c.textureScaleOffset = TextureScaleOffset(m);
  pass.commands.push_back(c);
}

// A transparent world-space quad, joined to the previous command when it can be.
void AddQuad(RenderPass& pass, const Vector3 (&p)[4], const Vector2 (&uv)[4], const Color& color, const Material& m,
             const Texture* texture) {
  const Shader& s = *m.shader();
  Color materialColor = s.HasProperty("_Color") ? m.color() : Color::White();
  uint32_t first = AppendQuad(pass, p, uv, color);
  if (!pass.commands.empty() && SameBatch(pass.commands.back(), s.program(), texture, materialColor, RectInt())) {
    pass.commands.back().indexCount += 6;
    return;
  }
  DrawCommand c;
  c.program = s.program();
  c.blend = s.blend();
  c.cull = ECullMode::Off;
  c.depthTest = true;
  c.depthWrite = s.depthWrite();
  c.firstIndex = first;
  c.indexCount = 6;
  c.color = materialColor;
  c.texture = texture;
  pass.commands.push_back(c);
}

void AddSprite(RenderPass& pass, const SpriteRenderer& r, const Material& m) {
  const Sprite& sprite = *r.sprite;
  Vector2 lo = sprite.localMin(), hi = sprite.localMax();
  // Mirroring about the pivot: the texture's left edge moves to where its right edge was.
  if (r.flipX) lo.x = -lo.x, hi.x = -hi.x;
  if (r.flipY) lo.y = -lo.y, hi.y = -hi.y;
  Matrix4x4 world = r.transform().localToWorldMatrix();
  auto at = [&](float x, float y) { return Vector3(world * Vector4(x, y, 0, 1)); };
  // Corners carrying the texture's bottom-left, top-left, top-right and bottom-right.
  Vector3 p[4] = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
  Vector2 u0 = sprite.uvMin(), u1 = sprite.uvMax();
  Vector2 uv[4] = {{u0.x, u0.y}, {u0.x, u1.y}, {u1.x, u1.y}, {u1.x, u0.y}};
  AddQuad(pass, p, uv, r.color, m, sprite.texture().get());
}

}  // namespace

void RenderSystem::SetDevice(std::unique_ptr<IRenderDevice> device) {
  State().device = device ? std::move(device) : std::make_unique<NullRenderDevice>();
}

IRenderDevice& RenderSystem::device() { return *State().device; }

void RenderSystem::Install() {
  SystemState& s = State();
  if (s.renderHook) return;
  Engine& e = Engine::Instance();
  s.renderHook = e.AddHook(EFrameStep::Render, [] { RenderFrame(); });
  s.presentHook = e.AddHook(EFrameStep::EndOfFrame, [] { PresentFrame(); }, 1000);
  s.resetListener = e.resetting().Add([] { Overlay::Clear(); });
}

void RenderSystem::Uninstall() {
  SystemState& s = State();
  if (!s.renderHook) return;
  Engine& e = Engine::Instance();
  e.RemoveHook(s.renderHook);
  e.RemoveHook(s.presentHook);
  e.resetting().Remove(s.resetListener);
  s.renderHook = s.presentHook = s.resetListener = 0;
}

bool RenderSystem::installed() { return State().renderHook != 0; }

std::vector<DrawItem> RenderSystem::CollectDrawItems(const Camera& camera) {
  std::vector<DrawItem> items;
  CollectDrawItems(camera, items);
  return items;
}

void RenderSystem::CollectDrawItems(const Camera& camera, std::vector<DrawItem>& items) {
  items.clear();
  for (Renderer* r : Renderer::registered()) {
    if (!Visible(*r, camera)) continue;
    DrawItem item;
    item.renderer = r;
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      auto* filter = mr->GetComponent<MeshFilter>();
      if (!filter || !filter->mesh || filter->mesh->triangles().empty()) continue;
      const Material* m = mr->sharedMaterial() ? mr->sharedMaterial().get() : FallbackMeshMaterial().get();
      item.material = m;
      item.queue = m->renderQueue();
      item.transparent = m->isTransparent();
      Vector3 centre = mr->transform().TransformPoint(filter->mesh->boundsCenter());
      item.distance = SortDistance(camera, centre);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
      if (!sr->sprite || !sr->sprite->texture()) continue;
      item.material = sr->drawMaterial().get();
      item.queue = item.material->renderQueue();
      // Sprites always sort with the transparent things, whatever their material.
      item.transparent = true;
      item.distance = SortDistance(camera, sr->transform().position());
    } else if (r->drawsWorldQuads()) {
      item.material = r->quadMaterial() ? r->quadMaterial() : SpriteRenderer::DefaultMaterial().get();
      item.queue = item.material->renderQueue();
      item.transparent = true;
      item.distance = SortDistance(camera, r->transform().position());
    } else {
      continue;
    }
    BuildSortLevels(item, camera);
    items.push_back(item);
  }
  SortDrawItems(items);
}

void RenderSystem::BuildCameraPass(const Camera& camera, RenderPass* pass) {
  pass->commands.clear();
  pass->streamVertices.clear();
  pass->streamIndices.clear();
  pass->target = camera.targetTexture.get();
  Rect px = camera.pixelRect();
  pass->viewport = RectInt(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)),
                           camera.pixelWidth(), camera.pixelHeight());
  pass->clearColor = camera.clearFlags == ECameraClearFlags::SolidColor || camera.clearFlags == ECameraClearFlags::Skybox;
  pass->clearDepth = camera.clearFlags != ECameraClearFlags::Nothing;
  pass->background = camera.backgroundColor;
  pass->view = camera.worldToCameraMatrix();
  pass->projection = camera.projectionMatrix();
  pass->cameraPosition = camera.transform().position();
  pass->ambient = RenderSettings::ambientLight();
  pass->light = DirectionalLightData{};
  if (Light* light = Light::mainDirectional()) {
    pass->light.enabled = true;
    pass->light.direction = glm::normalize(light->transform().forward());
    Color c = light->color;
    pass->light.color = Color(c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1);
  }

  std::vector<DrawItem>& items = State().items;
  CollectDrawItems(camera, items);
  for (const DrawItem& item : items) {
    if (auto* mr = dynamic_cast<MeshRenderer*>(item.renderer)) {
      AddMesh(*pass, *mr, *mr->GetComponent<MeshFilter>()->mesh, *item.material);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(item.renderer)) {
      AddSprite(*pass, *sr, *item.material);
    } else {
      std::vector<WorldQuad>& quads = State().quads;
      quads.clear();
      item.renderer->AppendWorldQuads(camera, &quads);
      for (const WorldQuad& q : quads)
        AddQuad(*pass, q.corners, q.uvs, q.color, *item.material, item.renderer->quadTexture());
    }
  }
}

void RenderSystem::BuildOverlayPass(const std::vector<OverlayQuad>& quads, int width, int height, RenderPass* pass) {
  pass->commands.clear();
  pass->streamVertices.clear();
  pass->streamIndices.clear();
  pass->target = nullptr;
  pass->viewport = RectInt(0, 0, width, height);
  pass->clearColor = false;
  pass->clearDepth = false;
  pass->view = Matrix4x4(1.0f);
  pass->projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  pass->light = DirectionalLightData{};
  for (const OverlayQuad& q : quads) {
    RectInt clip;
    if (q.clip) {
      Vector2 lo = q.corners[0], hi = q.corners[0];
      for (const Vector2& corner : q.corners) {
        lo = glm::min(lo, corner);
        hi = glm::max(hi, corner);
      }
      Rect c = q.clip->Intersection(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
      c = c.Intersection(Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
      if (c.width <= 0 || c.height <= 0) continue;  // clipped away entirely
      c = q.clip->Intersection(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
      int x0 = static_cast<int>(std::floor(c.xMin())), y0 = static_cast<int>(std::floor(c.yMin()));
      int x1 = static_cast<int>(std::ceil(c.xMax())), y1 = static_cast<int>(std::ceil(c.yMax()));
      clip = RectInt(x0, y0, x1 - x0, y1 - y0);
    }
    Vector3 p[4];
    Vector2 uv[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = Vector3(q.corners[i], 0);
      uv[i] = q.uvs[i];
    }
    const Texture* texture = q.texture;
    uint32_t first = AppendQuad(*pass, p, uv, q.color);
    if (!pass->commands.empty() && SameBatch(pass->commands.back(), EShaderProgram::Ui, texture, Color::White(), clip)) {
      pass->commands.back().indexCount += 6;
      continue;
    }
    DrawCommand c;
    c.program = EShaderProgram::Ui;
    c.blend = EBlendMode::Alpha;
    c.cull = ECullMode::Off;
    c.depthTest = false;
    c.depthWrite = false;
    c.firstIndex = first;
    c.indexCount = 6;
    c.texture = texture;
    c.clip = clip;
    pass->commands.push_back(c);
  }
}

void RenderSystem::RenderFrame() {
  SystemState& s = State();
  IRenderDevice& dev = *s.device;
  int w = Screen::width(), h = Screen::height();
  dev.BeginFrame(w, h);

  // Whatever no camera covers shows black.
  RenderPass& pass = s.scratch;
  pass.commands.clear();
  pass.streamVertices.clear();
  pass.streamIndices.clear();
  pass.target = nullptr;
  pass.viewport = RectInt(0, 0, w, h);
  pass.clearColor = true;
  pass.clearDepth = true;
  pass.background = Color::Black();
  dev.Execute(pass);

  std::vector<Camera*>& cameras = s.cameras;
  Camera::GetAllCameras(cameras);
  // Cameras drawing into render textures go first (a stable partition, without its buffer).
  for (bool toTexture : {true, false})
    for (Camera* camera : cameras) {
      if ((camera->targetTexture != nullptr) != toTexture) continue;
      BuildCameraPass(*camera, &pass);
      dev.Execute(pass);
    }

  // The overlay keeps the textures of its quads alive until it has been drawn.
  std::vector<OverlayQuad>& quads = s.overlay;
  Overlay::TakeFrame(quads);
  if (!quads.empty()) {
    BuildOverlayPass(quads, w, h, &pass);
    dev.Execute(pass);
  }
  dev.EndFrame();
  quads.clear();  // lets go of the textures; the storage stays
}

void RenderSystem::PresentFrame() { State().device->Present(); }

bool RenderSystem::ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<uint8_t>* rgba,
                              std::string* error) {
  return State().device->ReadPixels(source, rect, rgba, error);
}

}  // namespace engine
