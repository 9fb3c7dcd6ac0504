#include "engine/particles/particle_updater.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"

namespace engine {
namespace {

constexpr uint32_t AUTO_SEED_ORIGIN = 0x9E3779B9u;
constexpr int LATE_HOOK_ORDER = 100;  // after other late hooks, before destruction and rendering

struct Registry {
  bool installed = false;
  std::vector<Ref<ParticleSystem>> systems;
  // What one step walks; kept between frames so that a steady frame allocates nothing.
  std::vector<Ref<ParticleSystem>> stepSystems;
  RandomGenerator seeds{AUTO_SEED_ORIGIN};
};

Registry& Reg() {
  static auto* r = new Registry();  // systems may outlive static teardown
  return *r;
}

}  // namespace

void ParticleUpdater::Install() {
  Registry& r = Reg();
  if (r.installed) return;
  r.installed = true;
  Engine& e = Engine::Instance();
  e.AddHook(EFrameStep::LateUpdate, [] { Step(); }, LATE_HOOK_ORDER);
  e.resetting().Add([] {
    Reg().systems.clear();
    Reg().seeds.InitState(AUTO_SEED_ORIGIN);
  });
}

void ParticleUpdater::Register(ParticleSystem* system) {
  for (auto& s : Reg().systems)
    if (s.Get() == system) return;
  Reg().systems.emplace_back(system);
}

void ParticleUpdater::Unregister(ParticleSystem* system) {
  std::erase_if(Reg().systems, [system](const Ref<ParticleSystem>& s) { return !s || s.Get() == system; });
}

void ParticleUpdater::Step() {
  // A snapshot: a step may enable or disable others.
  std::vector<Ref<ParticleSystem>>& systems = Reg().stepSystems;
  systems.assign(Reg().systems.begin(), Reg().systems.end());
  float scaled = Time::deltaTime();
  float unscaled = Time::unscaledDeltaTime();
  for (auto& r : systems) {
    ParticleSystem* s = r.Get();
    if (!s || !s->isActiveAndEnabled()) continue;
    s->Advance(s->main.useUnscaledTime ? unscaled : scaled);
  }
  systems.clear();
}

size_t ParticleUpdater::registeredCount() { return Reg().systems.size(); }

uint32_t ParticleUpdater::NextAutoSeed() { return Reg().seeds.NextUInt(); }

}  // namespace engine
