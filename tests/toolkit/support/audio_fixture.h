#pragma once
// Short clips made in code and banks that point at the project's pool templates, so that pool
// tests do not depend on the synthesised sounds.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/support/engine_test.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/audio_pool_templates.h"

namespace testsupport {

class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    vardeno::tools::RegisterAudioPoolTemplates();
  }
  // A silent clip of the given length at 1 kHz.
  static engine::AudioClip* Clip(const std::string& name, float seconds) {
    int frames = static_cast<int>(seconds * 1000.0f + 0.5f);
    return engine::AudioClip::Create(name, 1, 1000, std::vector<float>(static_cast<size_t>(frames), 0.0f));
  }
  static vardeno::tools::SourceBank* Sources(const std::vector<std::string>& templatePaths) {
    auto* bank = engine::Resources::CreateInstance<vardeno::tools::SourceBank>();
    for (auto& p : templatePaths) bank->audioSources.emplace_back(engine::Resources::LoadTemplate(p));
    return bank;
  }
  static vardeno::tools::ClipBank* Clips(std::vector<engine::AudioClip*> clips) {
    auto* bank = engine::Resources::CreateInstance<vardeno::tools::ClipBank>();
    for (auto* c : clips) bank->audioClips.emplace_back(c);
    return bank;
  }
};

}  // namespace testsupport
