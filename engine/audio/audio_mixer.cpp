/*
 * Builds a tree of mixer groups, snapshots and exposed parameters from JSON, and turns volume
 * requests on them into calls on the mixer engine, which holds the live volumes. Read drops the
 * old contents, creates the groups parent first, then resolves the names used by snapshots and
 * exposed parameters, so the groups must exist before either. Both keep raw pointers into _groups,
 * which owns the groups, and Release clears them together. TransitionTo records the snapshot that
 * ClearFloat later goes back to.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {

// Floor of the decibel scale: at or below it the linear volume is exactly 0.
constexpr float SILENT_DB = -80.0f;

// Far louder than any mix wants; a bigger or non-finite number is a mistake in the data.
constexpr double MAX_LINEAR_VOLUME = 16.0;
// Nearly the same ceiling as the linear one: 24 dB is a factor of about 15.8.
constexpr double MAX_DB = 24.0;

// The number, or 1 (full volume, logged) when it is not finite or beyond the limit.
double Checked(const nlohmann::json& v, double limit, const std::string& where) {
  // A wrong type throws and ends the load, while a number out of range is logged and replaced.
  // Negative finite numbers pass, so the callers clamp them.
  if (!v.is_number()) throw std::runtime_error("volume of " + where + " is not a number");
  double d = v.get<double>();
  if (std::isfinite(d) && d <= limit) return d;
  Log::Error("AudioMixer: volume of " + where + " is " + v.dump() + ", above " + std::to_string(limit) +
             "; full volume is used");
  // Full volume in the caller's unit: 0 dB or linear 1. The limit is what tells the units apart,
  // so the two limits must stay different.
  return limit == MAX_DB ? 0.0 : 1.0;
}

float ReadVolume(const nlohmann::json& v, const std::string& where) {
  if (v.is_number()) return std::max(0.0f, static_cast<float>(Checked(v, MAX_LINEAR_VOLUME, where)));
  if (v.is_object()) {
    // Decibels win when both keys are present. The clamp to -1000 keeps a huge negative number
    // within float range for the cast, and it still ends up as silence.
    if (v.contains("volumeDb"))
      return AudioMixer::DecibelsToLinear(static_cast<float>(std::max(-1000.0, Checked(v.at("volumeDb"), MAX_DB, where))));
    if (v.contains("volume"))
      return std::max(0.0f, static_cast<float>(Checked(v.at("volume"), MAX_LINEAR_VOLUME, where)));
  }
  throw std::runtime_error("volume of " + where + " is not a number");
}

}  // namespace

float AudioMixer::DecibelsToLinear(float decibels) {
  // Each 20 dB is a factor of 10 in amplitude: -20 gives 0.1 and 20 gives 10. The cut-off makes
  // -80 true silence instead of 0.0001.
  if (decibels <= SILENT_DB) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::LinearToDecibels(float linear) {
  // 0.0001 is -80 dB, so this meets the floor exactly and also keeps zero and negative input away
  // from log10.
  if (linear <= 0.0001f) return SILENT_DB;
  return std::max(SILENT_DB, 20.0f * std::log10(linear));
}

float AudioMixerGroup::volume() const { return AudioMixerEngine::Instance().GroupVolume(_engineGroup); }

void AudioMixerGroup::SetVolume(float v, float fadeSeconds) {
  AudioMixerEngine::Instance().SetGroupVolume(_engineGroup, v, fadeSeconds);
}

float AudioMixerSnapshot::VolumeOf(const AudioMixerGroup& group) const {
  for (const auto& [g, v] : _volumes)
    if (g == &group) return v;
  return group.defaultVolume();
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
  if (!_mixer) return;
  AudioMixerEngine& engine = AudioMixerEngine::Instance();
  double seconds = std::max(0.0f, timeToReach);
  // Groups the snapshot leaves out are faded too, so the result does not depend on which snapshot
  // came before.
  for (const auto& g : _mixer->_groups) engine.SetGroupVolume(g->engineGroup(), VolumeOf(*g), seconds);
  _mixer->_current = this;
}

AudioMixer::~AudioMixer() { Release(); }

// Runs before each Read as well as on destruction, so group and snapshot pointers obtained before
// a reload must not be used after it.
void AudioMixer::Release() {
  AudioMixerEngine& engine = AudioMixerEngine::Instance();
  // Children first, so that no voice is moved onto a group about to go.
  for (auto it = _groups.rbegin(); it != _groups.rend(); ++it) engine.DestroyGroup((*it)->_engineGroup);
  _groups.clear();
  _snapshots.clear();
  _exposed.clear();
  _current = nullptr;
}

AudioMixerGroup* AudioMixer::ReadGroup(const nlohmann::json& data, AudioMixerGroup* parent) {
  if (!data.is_object()) throw std::runtime_error("a group is not an object");
  auto group = std::make_unique<AudioMixerGroup>();
  group->name = data.at("name").get<std::string>();
  if (group->name.empty()) throw std::runtime_error("a group has no name");
  group->_mixer = this;
  group->_parent = parent;
  group->_path = parent ? parent->_path + "/" + group->name : group->name;
  // The key test comes first because ReadVolume throws on an object that has neither key.
  group->_defaultVolume = data.contains("volume") || data.contains("volumeDb") ? ReadVolume(data, group->_path) : 1.0f;
  AudioGroupId parentId = parent ? parent->_engineGroup : AudioMixerEngine::MASTER;
  group->_engineGroup = AudioMixerEngine::Instance().CreateGroup(group->_path, parentId, group->_defaultVolume);
  // Thrown before the group is stored. Groups created earlier are already in _groups, where the
  // next Release finds and destroys them.
  if (group->_engineGroup < 0) throw std::runtime_error("too many mixer groups");
  AudioMixerGroup* raw = group.get();
  // Stored before its children are read, so parents precede children in _groups; masterGroup and
  // the reverse walk in Release depend on that order.
  _groups.push_back(std::move(group));
  if (parent) parent->_children.push_back(raw);
  if (data.contains("children")) {
    const nlohmann::json& children = data.at("children");
    if (!children.is_array()) throw std::runtime_error("children of " + raw->_path + " is not a list");
    for (const nlohmann::json& c : children) ReadGroup(c, raw);
  }
  return raw;
}

// Paths are tried across the whole tree before bare names. A name shared by several groups gives
// the first in tree order, so "Master/Effects" is the way to be exact.
AudioMixerGroup* AudioMixer::GroupByNameOrPath(std::string_view key) const {
  for (const auto& g : _groups)
    if (g->_path == key) return g.get();
  for (const auto& g : _groups)
    if (g->name == key) return g.get();
  return nullptr;
}

void AudioMixer::Read(const nlohmann::json& data) {
  Release();
  if (!data.contains("groups")) throw std::runtime_error("no groups");
  const nlohmann::json& root = data.at("groups");
  // The root may be an object or a list holding just one; a longer or empty list fails in
  // ReadGroup as not an object.
  ReadGroup(root.is_array() && root.size() == 1 ? root.at(0) : root, nullptr);

  if (data.contains("snapshots")) {
    for (const nlohmann::json& s : data.at("snapshots")) {
      auto snapshot = std::make_unique<AudioMixerSnapshot>();
      snapshot->name = s.at("name").get<std::string>();
      snapshot->_mixer = this;
      if (s.contains("volumes")) {
        for (const auto& [key, value] : s.at("volumes").items()) {
          AudioMixerGroup* g = GroupByNameOrPath(key);
          if (!g) throw std::runtime_error("snapshot \"" + snapshot->name + "\" names no group \"" + key + "\"");
          // VolumeOf returns the first match, so if a group is listed both by name and by path,
          // the later entry has no effect.
          snapshot->_volumes.emplace_back(g, ReadVolume(value, snapshot->name + "/" + key));
        }
      }
      _snapshots.push_back(std::move(snapshot));
    }
  }
  if (data.contains("exposed")) {
    for (const auto& [parameter, key] : data.at("exposed").items()) {
      AudioMixerGroup* g = GroupByNameOrPath(key.get<std::string>());
      if (!g) throw std::runtime_error("exposed parameter \"" + parameter + "\" names no group");
      _exposed.emplace_back(parameter, g);
    }
  }
  std::string start = data.value("startSnapshot", std::string());
  // The named snapshot, else the first in the list, else none, in which case the groups keep the
  // volumes they were created with.
  AudioMixerSnapshot* first = start.empty() ? (_snapshots.empty() ? nullptr : _snapshots.front().get()) : FindSnapshot(start);
  if (!start.empty() && !first) throw std::runtime_error("no start snapshot \"" + start + "\"");
  if (first) first->TransitionTo(0.0f);
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view snapshotName) const {
  for (const auto& s : _snapshots)
    if (s->name == snapshotName) return s.get();
  return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> out;
  // _groups is filled depth first, which is tree order.
  for (const auto& g : _groups)
    if (g->_path.find(subPath) != std::string::npos) out.push_back(g.get());
  return out;
}

AudioMixerGroup* AudioMixer::Exposed(std::string_view parameter) const {
  for (const auto& [name, g] : _exposed)
    if (name == parameter) return g;
  return nullptr;
}

// Takes effect without a fade and leaves _current alone, so the value lasts until another volume
// change such as ClearFloat or a snapshot transition.
bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  AudioMixerGroup* g = Exposed(parameter);
  if (!g) return false;
  g->SetVolume(DecibelsToLinear(decibels));
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  AudioMixerGroup* g = Exposed(parameter);
  if (!g) return false;
  // Reads the live volume, so during a fade this is the value reached so far.
  decibels = LinearToDecibels(g->volume());
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  AudioMixerGroup* g = Exposed(parameter);
  if (!g) return false;
  g->SetVolume(_current ? _current->VolumeOf(*g) : g->defaultVolume());
  return true;
}

}  // namespace engine
