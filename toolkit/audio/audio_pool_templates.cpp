/*
 * Turns JSON descriptions of sound sources into templates registered with the resource store.
 * Registration collects the resource paths once and ties each to a builder; the builder loads the
 * description at its path and creates an object with a configured AudioSource. Fields left out of
 * the JSON take the defaults set in Read.
 */
#include "toolkit/audio/audio_pool_templates.h"

#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vardeno::tools {
namespace {

engine::GameObject* BuildFromDescription(const std::string& path) {
  auto* d = engine::Resources::Load<AudioSourceTemplate>(path);
  if (!d) return nullptr;
  auto* g = engine::GameObject::Create(d->name);
  auto* s = g->AddComponent<engine::AudioSource>();
  // Pooled sources play only when the pool manager tells them to.
  s->playOnAwake = false;
  s->volume = d->volume;
  s->pitch = d->pitch;
  s->loop = d->loop;
  s->spatialBlend = d->spatialBlend;
  s->minDistance = d->minDistance;
  s->maxDistance = d->maxDistance;
  // An empty group skips the mixer lookup altogether. If the mixer or the group is not found, a
  // warning is logged and the source is still returned, with its output group left unset; if
  // several groups match, the first is used.
  if (!d->group.empty()) {
    auto* mixer = engine::Resources::Load<engine::AudioMixer>(d->mixer);
    std::vector<engine::AudioMixerGroup*> groups = mixer ? mixer->FindMatchingGroups(d->group)
                                                         : std::vector<engine::AudioMixerGroup*>{};
    if (groups.empty()) engine::Log::Warning("Audio pool \"" + d->name + "\": no mixer group \"" + d->group + "\"");
    else s->outputAudioMixerGroup = groups.front();
  }
  return g;
}

}  // namespace

void AudioSourceTemplate::Read(const nlohmann::json& data) {
  volume = data.value("volume", 1.0f);
  pitch = data.value("pitch", 1.0f);
  loop = data.value("loop", false);
  spatialBlend = data.value("spatialBlend", 0.0f);
  minDistance = data.value("minDistance", 1.0f);
  maxDistance = data.value("maxDistance", 500.0f);
  mixer = data.value("mixer", std::string("Audio/MainMixer"));
  group = data.value("group", std::string());
}

void RegisterAudioPoolTemplates() {
  static std::once_flag once;
  // The folder is listed in this one run, so resource roots that should supply descriptions must
  // be set before the first call.
  std::call_once(once, [] {
    std::vector<std::string> paths;
    if (!engine::Resources::FindFile("AudioPool", {".json"}).empty()) paths.push_back("AudioPool");
    std::vector<std::string> seen;
    for (const std::filesystem::path& file : engine::Resources::ListFiles("AudioPools", {".json"})) {
      std::string path = "AudioPools/" + file.stem().string();
      // The first root that has a name wins, as for every resource.
      if (std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
      seen.push_back(path);
      paths.push_back(path);
    }
    // The path is captured by copy because the list is gone once this lambda returns.
    for (const std::string& path : paths)
      engine::Resources::RegisterTemplate(path, [path] { return BuildFromDescription(path); });
  });
}

}  // namespace vardeno::tools
