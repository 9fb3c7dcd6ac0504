#pragma once
// Sound-source templates described by data: each description at "AudioPool" and under
// "AudioPools/" becomes a template object (named like the file, which is its pool key)
// carrying one AudioSource with the described settings and mixer group.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/resources.h"

namespace vardeno::tools {

class AudioSourceTemplate : public engine::Asset {
  ENGINE_ASSET(AudioSourceTemplate)
 public:
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  // 0: an interface voice; 1: placed in the world.
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  // The mixer asset and the group path inside it ("Effects/UI"); empty: straight to "Master".
  std::string mixer = "Audio/MainMixer";
  std::string group;

  void Read(const nlohmann::json& data) override;
};

// Registers the described templates with the resource store, once per process.
void RegisterAudioPoolTemplates();

}  // namespace vardeno::tools
