#pragma once
// A mixer described by a data asset (JSON): a tree of groups under "Master", named snapshots
// that set group volumes, and exposed volume parameters. Loaded through the resource store:
//   Resources::Load<AudioMixer>("Audio/MainMixer")
// File shape:
//   { "groups": { "name": "Master", "volume": 1, "children": [ { "name": "Music", "volume": 0.8 } ] },
//     "snapshots": [ { "name": "Default", "volumes": { "Music": 0.8, "Master/Effects": 1 } } ],
//     "startSnapshot": "Default",
//     "exposed": { "MusicVolume": "Music" } }
// A volume is linear (0 to 1, "volume") or in decibels ("volumeDb"); a snapshot that leaves a
// group out gives it the group's own volume.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/mixer.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Object {
 public:
  std::string name;

  std::string TypeName() const override { return "AudioMixerGroup"; }
  AudioMixer* audioMixer() const { return _mixer; }
  AudioMixerGroup* parent() const { return _parent; }
  const std::vector<AudioMixerGroup*>& children() const { return _children; }
  // Names from "Master" down, joined by '/'.
  const std::string& path() const { return _path; }
  AudioGroupId engineGroup() const { return _engineGroup; }
  // The authored volume that snapshots fall back to.
  float defaultVolume() const { return _defaultVolume; }
  // The volume now, mid-fade included.
  float volume() const;
  void SetVolume(float volume, float fadeSeconds = 0.0f);

 private:
  friend class AudioMixer;
  AudioMixer* _mixer = nullptr;
  AudioMixerGroup* _parent = nullptr;
  std::vector<AudioMixerGroup*> _children;
  std::string _path;
  AudioGroupId _engineGroup = -1;
  float _defaultVolume = 1.0f;
};

class AudioMixerSnapshot : public Object {
 public:
  std::string name;

  std::string TypeName() const override { return "AudioMixerSnapshot"; }
  AudioMixer* audioMixer() const { return _mixer; }
  // Fades every group of the mixer linearly to this snapshot's volume over real seconds
  // (0: at once), starting from where each group is now.
  void TransitionTo(float timeToReach);
  // This snapshot's volume for a group.
  float VolumeOf(const AudioMixerGroup& group) const;

 private:
  friend class AudioMixer;
  AudioMixer* _mixer = nullptr;
  std::vector<std::pair<AudioMixerGroup*, float>> _volumes;
};

class AudioMixer : public Asset {
  ENGINE_ASSET(AudioMixer)

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;
  ~AudioMixer() override;

  void Read(const nlohmann::json& data) override;

  AudioMixerSnapshot* FindSnapshot(std::string_view snapshotName) const;
  // Every group whose path contains subPath, in tree order ("" gives them all).
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
  AudioMixerGroup* masterGroup() const { return _groups.empty() ? nullptr : _groups.front().get(); }
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return _groups; }
  const std::vector<std::unique_ptr<AudioMixerSnapshot>>& snapshots() const { return _snapshots; }
  // The snapshot last transitioned to.
  AudioMixerSnapshot* currentSnapshot() const { return _current; }

  // Exposed parameters: the volume of a group in decibels (-80 and below is silence).
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  bool ClearFloat(std::string_view parameter);

  static float DecibelsToLinear(float decibels);
  static float LinearToDecibels(float linear);

 private:
  friend class AudioMixerSnapshot;
  AudioMixerGroup* ReadGroup(const nlohmann::json& data, AudioMixerGroup* parent);
  AudioMixerGroup* GroupByNameOrPath(std::string_view key) const;
  AudioMixerGroup* Exposed(std::string_view parameter) const;
  void Release();

  std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
  std::vector<std::unique_ptr<AudioMixerSnapshot>> _snapshots;
  std::vector<std::pair<std::string, AudioMixerGroup*>> _exposed;
  AudioMixerSnapshot* _current = nullptr;
};

}  // namespace engine
