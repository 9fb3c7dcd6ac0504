#pragma once
// Clip banks and source banks (data assets), and the references that name one entry of a bank.
// Two families with one shape: ClipBank/SourceBank for GlobalSoundEmmiter, and
// AudioClipBank/AudioSourceBank for PooledAudioManager.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "toolkit/framework/data_enum.h"

namespace vardeno::tools {

class SourceBank;
class AudioSourceBank;

// The reference forms read from JSON: { "item": "<bank path>", "trigger": "<entry name>" }
// with an optional "index"; without one, the index is found from the name.
class DataEnum_SourceBank : public DataEnum<engine::Ref<SourceBank>> {
 public:
  DataEnum_SourceBank() = default;
  // Finds the position of the first template named trigger (-1 when none).
  DataEnum_SourceBank(SourceBank* bank, std::string entry);
  void Read(const nlohmann::json& data);
};

class ClipBank : public engine::Asset {
  ENGINE_ASSET(ClipBank)
 public:
  // The source for these clips when the caller names none.
  DataEnum_SourceBank defaultPrefab;
  std::vector<engine::Ref<engine::AudioClip>> audioClips;
  // "audioClips": sound resource names ("sounds/splash").
  void Read(const nlohmann::json& data) override;
};

class SourceBank : public engine::Asset {
  ENGINE_ASSET(SourceBank)
 public:
  std::vector<engine::Ref<engine::GameObject>> audioSources;
  // "audioSources": template paths ("AudioPools/UIVoice").
  void Read(const nlohmann::json& data) override;
};

class DataEnum_ClipBank : public DataEnum<engine::Ref<ClipBank>> {
 public:
  DataEnum_ClipBank() = default;
  // Finds the position of the first clip named trigger (-1 when none).
  DataEnum_ClipBank(ClipBank* bank, std::string entry);
  void Read(const nlohmann::json& data);
};

class DataEnum_AudioSourceBank : public DataEnum<engine::Ref<AudioSourceBank>> {
 public:
  DataEnum_AudioSourceBank() = default;
  DataEnum_AudioSourceBank(AudioSourceBank* bank, std::string entry);
  // Derived: while init is not set, each read stores the name of the template at index.
  std::string Trigger() override;
  void Read(const nlohmann::json& data);
};

class AudioClipBank : public engine::Asset {
  ENGINE_ASSET(AudioClipBank)
 public:
  DataEnum_AudioSourceBank defaultPrefab;
  std::vector<engine::Ref<engine::AudioClip>> audioClips;
  void Read(const nlohmann::json& data) override;
};

class AudioSourceBank : public engine::Asset {
  ENGINE_ASSET(AudioSourceBank)
 public:
  std::vector<engine::Ref<engine::GameObject>> audioSources;
  void Read(const nlohmann::json& data) override;
};

class DataEnum_AudioClipBank : public DataEnum<engine::Ref<AudioClipBank>> {
 public:
  DataEnum_AudioClipBank() = default;
  DataEnum_AudioClipBank(AudioClipBank* bank, std::string entry);
  void Read(const nlohmann::json& data);
};

// The clip a clip reference names, or none when unset or out of range.
engine::AudioClip* ClipAt(const DataEnum_ClipBank& play);
engine::AudioClip* ClipAt(const DataEnum_AudioClipBank& play);
// The template a source reference names, or none.
engine::GameObject* TemplateAt(const DataEnum_SourceBank& with);
engine::GameObject* TemplateAt(const DataEnum_AudioSourceBank& with);

}  // namespace vardeno::tools
