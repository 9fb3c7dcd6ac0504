#include "engine/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/frame_damage.h"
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
  // The passes of the frame, built before any is drawn, so that an unchanged frame draws nothing.
  std::vector<RenderPass> passes;
  bool onlyChanges = false;
  bool presentPending = true;
  FrameDamage damage;
  FrameDamage* tracing = nullptr;  // set while a tracked frame's passes are built
  // The changed rectangles of the last frames, to tell a small loop that stays in place (an
  // idle animation) from motion that travels or grows. Two seconds: all but the last half
  // second of them hold a whole cycle of a slow loop (a button that pulses).
  std::array<RectInt, 128> recent{};
  size_t recentCount = 0;
  int framesHeldBack = 0;
  // When ambient motion was last drawn (unscaled time), for its lower rate.
  double ambientDrawn = -1e9;
  int framesAtRest = 0;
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

uint64_t HashTexture(const Texture* t, uint64_t h) {
  if (!t) return HashValues(h, 0);
  return HashValues(h, t->gpuId(), t->version(), t->filterMode, t->wrapMode);
}

RectInt WholeScreen() { return RectInt(0, 0, Screen::width(), Screen::height()); }

// Traces a pass's settings: a change there (camera moved, viewport, light) redraws all it covers.
void TracePass(FrameDamage& damage, const Camera& camera, const RenderPass& pass) {
  uint64_t target = pass.target ? pass.target->gpuId() : 0;
  uint64_t h = HashValues(HASH_SEED, target, pass.viewport, pass.clearColor, pass.clearDepth, pass.background,
                          pass.view, pass.projection, pass.light.enabled, pass.light.direction, pass.light.color,
                          pass.ambient);
  damage.Add(&camera, h, pass.target ? WholeScreen() : pass.viewport);
}

// Traces what one renderer (or overlay quad) added to the pass from firstVertex and
// firstCommand on, with what it samples. Things drawn into a render texture may show anywhere.
void TraceItem(FrameDamage& damage, const RenderPass& pass, size_t firstVertex, size_t firstCommand, const void* key,
               uint64_t h, bool ambient = false) {
  size_t vertices = pass.streamVertices.size() - firstVertex;
  h = HashBytes(pass.streamVertices.data() + firstVertex, vertices * sizeof(StreamVertex), h);
  Matrix4x4 viewProj = pass.projection * pass.view;
  RectInt rect;
  if (vertices > 0)
    rect = ProjectedBounds(&pass.streamVertices[firstVertex].position, vertices, sizeof(StreamVertex), viewProj,
                           pass.viewport);
  for (size_t i = firstCommand; i < pass.commands.size(); ++i) {
    const DrawCommand& c = pass.commands[i];
    h = HashTexture(c.texture, HashValues(h, c.program, c.blend, c.color, c.textureScaleOffset, c.clip));
    if (!c.mesh) continue;
    h = HashValues(h, c.model, c.mesh->gpuId(), c.mesh->version());
    Vector3 lo = c.mesh->boundsMin(), hi = c.mesh->boundsMax(), corners[8];
    for (int k = 0; k < 8; ++k)
      corners[k] = Vector3(c.model * Vector4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1));
    rect = ProjectedBounds(corners, 8, sizeof(Vector3), viewProj, pass.viewport);
  }
  if (pass.target) rect = WholeScreen();
  damage.Add(key, h, rect, ambient);
}

// One interface quad, clipped to its rectangle, joined to the previous command when it can be.
void AddOverlayQuad(RenderPass& pass, const OverlayQuad& q, int width, int height) {
  RectInt clip;
  if (q.clip) {
    Vector2 lo = q.corners[0], hi = q.corners[0];
    for (const Vector2& corner : q.corners) {
      lo = glm::min(lo, corner);
      hi = glm::max(hi, corner);
    }
    Rect c = q.clip->Intersection(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    c = c.Intersection(Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
    if (c.width <= 0 || c.height <= 0) return;  // clipped away entirely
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
  uint32_t first = AppendQuad(pass, p, uv, q.color);
  if (!pass.commands.empty() && SameBatch(pass.commands.back(), EShaderProgram::Ui, texture, Color::White(), clip)) {
    pass.commands.back().indexCount += 6;
    return;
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
  pass.commands.push_back(c);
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
  State().damage.Invalidate();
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

  FrameDamage* tracing = State().tracing;
  if (tracing) TracePass(*tracing, camera, *pass);
  std::vector<DrawItem>& items = State().items;
  CollectDrawItems(camera, items);
  for (const DrawItem& item : items) {
    size_t firstVertex = pass->streamVertices.size(), firstCommand = pass->commands.size();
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
    if (tracing) {
      // A quad joined to the previous batch adds no command: its material goes in explicitly.
      uint64_t h = HashValues(HASH_SEED, item.material, item.material->shader(), item.material->color());
      if (auto* sr = dynamic_cast<SpriteRenderer*>(item.renderer)) h = HashTexture(sr->sprite->texture().get(), h);
      else if (!dynamic_cast<MeshRenderer*>(item.renderer)) h = HashTexture(item.renderer->quadTexture(), h);
      TraceItem(*tracing, *pass, firstVertex, firstCommand, item.renderer, h, item.renderer->ambient);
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
  // The overlay's own settings follow the screen's size, whose change redraws everything.
  FrameDamage* tracing = State().tracing;
  for (const OverlayQuad& q : quads) {
    size_t firstVertex = pass->streamVertices.size(), firstCommand = pass->commands.size();
    AddOverlayQuad(*pass, q, width, height);
    if (tracing) {
      uint64_t h = HashTexture(q.texture, HashValues(HASH_SEED, q.clip.has_value()));
      if (q.clip) h = HashValues(h, *q.clip);
      TraceItem(*tracing, *pass, firstVertex, firstCommand, nullptr, h);
    }
  }
}

namespace {

// Seconds between two frames drawn for ambient motion alone. Each such frame costs nearly a
// whole frame on a software rasteriser, so scenery moves at 3 frames a second, which keeps an
// idle island below 5 % of a core there.
constexpr double AMBIENT_INTERVAL = 1.0 / 3;
// Frames are run less often while the screen rests (Platform::WaitForNextFrame), and their
// measured steps wobble: an ambient frame due within this much is drawn now rather than a
// whole resting step late.
constexpr double AMBIENT_SLACK = 1.0 / 120;

// Whether to leave this frame undrawn because it changes only a small part of the screen that
// has kept changing in place for a while (an idle loop): such frames are drawn at a fraction
// of the rate, the rest at full rate. A frame held back stays in the next frame's damage.
bool HoldBack(SystemState& s, EFrameDamage damage, const RectInt& region, int width, int height) {
  constexpr int IDLE_LOOP_FRAME_INTERVAL = 4;
  constexpr int IDLE_LOOP_MAX_SCREEN_FRACTION = 16;
  if (damage != EFrameDamage::Part) {
    s.recentCount = 0;
    return false;
  }
  // Settled: inside what changed over the remembered frames but the last quarter, so
  // neither moving on (walking, drawing) nor growing.
  const size_t n = s.recent.size();
  bool settled = s.recentCount >= n;
  if (settled) {
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (size_t i = 0; i < n - n / 4; ++i) {
      const RectInt& r = s.recent[(s.recentCount + i) % n];
      x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.xMax()), y1 = std::max(y1, r.yMax());
    }
    // A few pixels of slack: an animation's outline wobbles by a pixel as it moves.
    constexpr int SLACK = 4;
    settled = region.x >= x0 - SLACK && region.y >= y0 - SLACK && region.xMax() <= x1 + SLACK &&
              region.yMax() <= y1 + SLACK &&
              static_cast<int64_t>(x1 - x0) * (y1 - y0) * IDLE_LOOP_MAX_SCREEN_FRACTION <=
                  static_cast<int64_t>(width) * height;
  }
  s.recent[s.recentCount++ % n] = region;
  if (!settled || ++s.framesHeldBack >= IDLE_LOOP_FRAME_INTERVAL) {
    s.framesHeldBack = 0;
    return false;
  }
  return true;
}

}  // namespace

void RenderSystem::RenderFrame() {
  SystemState& s = State();
  IRenderDevice& dev = *s.device;
  int w = Screen::width(), h = Screen::height();
  if (s.onlyChanges) {
    s.damage.BeginFrame(w, h);
    s.tracing = &s.damage;
  }
  size_t count = 0;
  auto next = [&s, &count]() -> RenderPass& {
    if (count == s.passes.size()) s.passes.emplace_back();
    return s.passes[count++];
  };

  // Whatever no camera covers shows black.
  RenderPass& pass = next();
  pass.commands.clear();
  pass.streamVertices.clear();
  pass.streamIndices.clear();
  pass.target = nullptr;
  pass.viewport = RectInt(0, 0, w, h);
  pass.clearColor = true;
  pass.clearDepth = true;
  pass.background = Color::Black();

  std::vector<Camera*>& cameras = s.cameras;
  Camera::GetAllCameras(cameras);
  // Cameras drawing into render textures go first (a stable partition, without its buffer).
  for (bool toTexture : {true, false})
    for (Camera* camera : cameras)
      if ((camera->targetTexture != nullptr) == toTexture) BuildCameraPass(*camera, &next());

  // The overlay keeps the textures of its quads alive until it has been drawn.
  std::vector<OverlayQuad>& quads = s.overlay;
  Overlay::TakeFrame(quads);
  if (!quads.empty()) BuildOverlayPass(quads, w, h, &next());
  s.tracing = nullptr;

  RectInt region;
  bool ambientOnly = false;
  const double now = Time::unscaledTime();
  // Ambient motion keeps its own low rate, whatever else is drawn meanwhile.
  const bool ambientDue = now - s.ambientDrawn >= AMBIENT_INTERVAL - AMBIENT_SLACK;
  EFrameDamage damage =
      s.onlyChanges ? s.damage.Finish(&region, &ambientOnly, !ambientDue) : EFrameDamage::Whole;
  if (damage == EFrameDamage::None) s.presentPending = false;
  else if (ambientOnly) s.presentPending = ambientDue;
  // A frame that brings ambient motion with the rest is drawn: its region is no measure of
  // what else keeps changing.
  else s.presentPending = ambientDue || !HoldBack(s, damage, region, w, h);
  const bool atRest = s.onlyChanges && (damage == EFrameDamage::None || ambientOnly);
  s.framesAtRest = atRest ? s.framesAtRest + 1 : 0;
  if (s.presentPending && (ambientDue || damage == EFrameDamage::Whole)) s.ambientDrawn = now;
  if (s.onlyChanges && s.presentPending) s.damage.Commit();
  if (s.presentPending) {
    dev.BeginFrame(w, h);
    if (damage == EFrameDamage::Part) {
      // A partly changed frame draws only into the changed parts of the screen, each in turn;
      // render textures are then unchanged (a change there damages the whole screen).
      for (const RectInt& part : s.damage.parts())
        for (size_t i = 0; i < count; ++i) {
          RenderPass& p = s.passes[i];
          if (p.target) continue;
          p.scissor = part;
          dev.Execute(p);
        }
    } else {
      for (size_t i = 0; i < count; ++i) {
        s.passes[i].scissor = RectInt();
        dev.Execute(s.passes[i]);
      }
    }
    dev.EndFrame();
  }
  quads.clear();  // lets go of the textures; the storage stays
}

void RenderSystem::SetRedrawOnlyChanges(bool on) {
  State().onlyChanges = on;
  State().damage.Invalidate();
  State().presentPending = true;
  State().framesAtRest = 0;
}

bool RenderSystem::redrawOnlyChanges() { return State().onlyChanges; }

void RenderSystem::InvalidateFrame() { State().damage.Invalidate(); }

bool RenderSystem::lastFrameDrawn() { return State().presentPending; }

int RenderSystem::framesAtRest() { return State().framesAtRest; }

void RenderSystem::PresentFrame() {
  if (State().presentPending) State().device->Present();
}

bool RenderSystem::ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<uint8_t>* rgba,
                              std::string* error) {
  return State().device->ReadPixels(source, rect, rgba, error);
}

}  // namespace engine
