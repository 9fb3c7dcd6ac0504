// Frame time of a busy scene drawn by the real GL device at 1280 x 720 in an off-screen
// window: 1,000 sprites (four textures, interleaved orders) and 300 lit and unlit meshes.
//   SDL_VIDEODRIVER=offscreen build/bin/bench_engine --benchmark_filter=Render
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace engine;

// Times whole engine frames of a repeatable scene, with the GPU's work included. The benchmark
// resets the shared engine, opens the window and its GL context, and only then lets BuildScene
// create the camera, light, meshes and sprites. A few untimed frames come before the measured
// ones. At the end the engine is reset while the platform is still up.
constexpr int SPRITES = 1000;
constexpr int MESHES = 300;

// Squares are 8 pixels wide: pixel (0, 0) has the even sum 0 and gets b, pixel (8, 0) has sum 1
// and gets a.
std::shared_ptr<Texture2D> Checker(int size, const Color32& a, const Color32& b) {
  auto t = std::make_shared<Texture2D>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel32(x, y, ((x / 8 + y / 8) % 2) ? a : b);
  t->Apply();
  return t;
}

void BuildScene() {
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition({0, 12, -22});
  cam->transform().SetEulerAngles({30, 0, 0});
  cam->AddComponent<Camera>()->fieldOfView = 50;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  // The fixed seed gives each run the same layout, so results compare. Adding or moving a draw
  // from rng shifts every later value.
  RandomGenerator rng(7);
  std::shared_ptr<Mesh> shapes[] = {MeshBuilder::RoundedBlock({1, 1, 1}, 0.2f, 3), MeshBuilder::Box(),
                                    MeshBuilder::Sphere(0.5f, 16)};
  std::shared_ptr<Material> materials[] = {std::make_shared<Material>("Standard"),
                                           std::make_shared<Material>("Unlit/Color"),
                                           std::make_shared<Material>("Standard")};
  materials[0]->SetColor(Color(0.98f, 0.6f, 0.55f));
  materials[1]->SetColor(Color(0.95f, 0.88f, 0.7f));
  materials[2]->SetColor(Color(0.55f, 0.8f, 0.7f));
  for (int i = 0; i < MESHES; ++i) {
    GameObject* g = GameObject::Create("mesh");
    g->transform().SetPosition({rng.Range(-18.0f, 18.0f), rng.Range(0.0f, 2.0f), rng.Range(-6.0f, 20.0f)});
    g->transform().SetEulerAngles({0, rng.Range(0.0f, 360.0f), 0});
    g->AddComponent<MeshFilter>(shapes[i % 3]);
    g->AddComponent<MeshRenderer>(materials[i % 3]);
  }
  // The four textures look alike but are separate objects, so sprites created one after another do
  // not share one.
  std::shared_ptr<Sprite> sprites[4];
  for (int k = 0; k < 4; ++k)
    sprites[k] = Sprite::Create(Checker(64, Color32(255, 255, 255, 255), Color32(200, 220, 255, 160)), {0.5f, 0.5f},
                                64);
  for (int i = 0; i < SPRITES; ++i) {
    GameObject* g = GameObject::Create("sprite");
    g->transform().SetPosition({rng.Range(-18.0f, 18.0f), rng.Range(0.5f, 6.0f), rng.Range(-6.0f, 20.0f)});
    // The same 30 degree pitch as the camera keeps the sprites parallel to its image plane.
    g->transform().SetEulerAngles({30, 0, 0});
    auto* r = g->AddComponent<SpriteRenderer>(sprites[i % 4]);
    r->sortingOrder = rng.Range(0, 8);
    r->color = Color(rng.value(), rng.value(), rng.value(), 1);
  }
}

void BM_RenderSpritesAndMeshes(benchmark::State& state) {
  // This has to precede Platform::Init, as SDL reads the variable when its video starts. A driver
  // already set in the environment is kept.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine::Instance().Reset();
  PlatformConfig config;
  config.audio = false;
  // With vsync on, the wait for the display would be counted as frame time.
  config.vsync = false;
  config.msaaSamples = static_cast<int>(state.range(0));
  std::string error;
  if (!Platform::Init(config, &error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  GameObject::Create("root");
  BuildScene();
  Engine::Instance().RunFrames(3);
  // Waits for the warm-up frames' commands, which would otherwise be charged to the first timed
  // frame.
  glFinish();
  for (auto _ : state) {
    Engine::Instance().RunFrame(1.0f / 60.0f);
    // Count the whole frame, not just the commands queued for it.
    glFinish();
  }
  state.counters["draw_calls"] = RenderSystem::stats().drawCalls;
  state.counters["triangles"] = RenderSystem::stats().triangles;
  Engine::Instance().Reset();
  Platform::Shutdown();
}
// Real time is used because CPU time can miss the wait for the GPU in glFinish.
BENCHMARK(BM_RenderSpritesAndMeshes)
    ->Arg(0)
    ->Arg(4)
    ->ArgName("msaa")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
