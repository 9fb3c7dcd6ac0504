/*
 * Loads clip banks and source banks from JSON and resolves references to one entry of a bank. A
 * reference is a bank plus an index; the entry name serves to find that index, when the reference
 * is built or read, and the lookups at the end of the file then go by index alone. Positions in a
 * bank therefore matter: entries that cannot be read keep their slot as null instead of being
 * dropped. The clip and source variants share the same templated helpers, so a change to a helper
 * reaches both bank families.
 */
#include "toolkit/audio/audio_banks.h"

#include <nlohmann/json.hpp>

#include "toolkit/audio/audio_pool_templates.h"

namespace vardeno::tools {
namespace {

// Null entries are skipped but still counted, and the first match wins: in { null, "a", "a" } the
// name "a" gives 1. No match gives -1, which the range checks in ClipIn and TemplateIn later turn
// into a null result.
template <class Vec, class NameOf>
int FindIndex(const Vec& entries, const std::string& name, NameOf nameOf) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] && nameOf(*entries[i].Get()) == name) return static_cast<int>(i);
  return -1;
}

int ClipIndex(const std::vector<engine::Ref<engine::AudioClip>>& clips, const std::string& name) {
  return FindIndex(clips, name, [](const engine::AudioClip& c) { return c.name; });
}

int TemplateIndex(const std::vector<engine::Ref<engine::GameObject>>& templates, const std::string& name) {
  return FindIndex(templates, name, [](const engine::GameObject& g) { return g.name; });
}

std::vector<engine::Ref<engine::AudioClip>> ReadClips(const nlohmann::json& data) {
  std::vector<engine::Ref<engine::AudioClip>> out;
  // An entry that is not a string becomes a null slot, so the clips after it keep the positions
  // that an explicit "index" in the data counts on. A missing key or a value that is not an array
  // gives an empty bank.
  if (auto it = data.find("audioClips"); it != data.end() && it->is_array())
    for (const auto& c : *it) out.emplace_back(c.is_string() ? engine::AudioClip::Load(c.get<std::string>()) : nullptr);
  return out;
}

std::vector<engine::Ref<engine::GameObject>> ReadTemplates(const nlohmann::json& data) {
  // Templates described by data must exist before they are looked up.
  RegisterAudioPoolTemplates();
  std::vector<engine::Ref<engine::GameObject>> out;
  if (auto it = data.find("audioSources"); it != data.end() && it->is_array())
    for (const auto& t : *it)
      out.emplace_back(t.is_string() ? engine::Resources::LoadTemplate(t.get<std::string>()) : nullptr);
  return out;
}

// Reads item, trigger and index of a bank reference; the index is looked up when not given.
template <class Ref, class Bank, class IndexOf>
void ReadReference(Ref& ref, const nlohmann::json& data, IndexOf indexOf) {
  // Data that is not an object leaves the reference exactly as it was.
  if (!data.is_object()) return;
  std::string path = data.value("item", std::string());
  ref.item = path.empty() ? nullptr : engine::Resources::Load<Bank>(path);
  ref.trigger = data.value("trigger", std::string());
  // A given index wins over the name and is not checked against it. Without one, the name is
  // looked up in the loaded bank; with no bank the index is 0, which is harmless because ClipAt
  // and TemplateAt test the bank before using it.
  if (data.contains("index")) ref.index = data.value("index", -1);
  else ref.index = ref.item ? indexOf(*ref.item.Get(), ref.trigger) : 0;
}

}  // namespace

DataEnum_SourceBank::DataEnum_SourceBank(SourceBank* bank, std::string entry) {
  item = bank;
  trigger = std::move(entry);
  // Without a bank there is nothing to search, so the index keeps its default.
  if (bank) index = TemplateIndex(bank->audioSources, trigger);
}

void DataEnum_SourceBank::Read(const nlohmann::json& data) {
  ReadReference<DataEnum_SourceBank, SourceBank>(
      *this, data, [](const SourceBank& b, const std::string& n) { return TemplateIndex(b.audioSources, n); });
}

DataEnum_ClipBank::DataEnum_ClipBank(ClipBank* bank, std::string entry) {
  item = bank;
  trigger = std::move(entry);
  if (bank) index = ClipIndex(bank->audioClips, trigger);
}

void DataEnum_ClipBank::Read(const nlohmann::json& data) {
  ReadReference<DataEnum_ClipBank, ClipBank>(
      *this, data, [](const ClipBank& b, const std::string& n) { return ClipIndex(b.audioClips, n); });
}

DataEnum_AudioSourceBank::DataEnum_AudioSourceBank(AudioSourceBank* bank, std::string entry) {
  item = bank;
  trigger = std::move(entry);
  if (bank) index = TemplateIndex(bank->audioSources, trigger);
}

std::string DataEnum_AudioSourceBank::Trigger() {
  // The index decides the name here: a stored trigger is overwritten by the name of the template
  // found there. When the index leads to no template, the stored trigger is kept and returned.
  if (!init)
    if (engine::GameObject* t = TemplateAt(*this)) trigger = t->name;
  return trigger;
}

void DataEnum_AudioSourceBank::Read(const nlohmann::json& data) {
  ReadReference<DataEnum_AudioSourceBank, AudioSourceBank>(
      *this, data, [](const AudioSourceBank& b, const std::string& n) { return TemplateIndex(b.audioSources, n); });
}

DataEnum_AudioClipBank::DataEnum_AudioClipBank(AudioClipBank* bank, std::string entry) {
  item = bank;
  trigger = std::move(entry);
  if (bank) index = ClipIndex(bank->audioClips, trigger);
}

void DataEnum_AudioClipBank::Read(const nlohmann::json& data) {
  ReadReference<DataEnum_AudioClipBank, AudioClipBank>(
      *this, data, [](const AudioClipBank& b, const std::string& n) { return ClipIndex(b.audioClips, n); });
}

void ClipBank::Read(const nlohmann::json& data) {
  audioClips = ReadClips(data);
  // The clip list is replaced on each read, but without this key the default source stays as it
  // was.
  if (auto it = data.find("defaultPrefab"); it != data.end()) defaultPrefab.Read(*it);
}

void SourceBank::Read(const nlohmann::json& data) { audioSources = ReadTemplates(data); }

void AudioClipBank::Read(const nlohmann::json& data) {
  audioClips = ReadClips(data);
  if (auto it = data.find("defaultPrefab"); it != data.end()) defaultPrefab.Read(*it);
}

void AudioSourceBank::Read(const nlohmann::json& data) { audioSources = ReadTemplates(data); }

namespace {

template <class Clips>
engine::AudioClip* ClipIn(const Clips& clips, int index) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge position. With 3
  // clips, indexes 0 to 2 pass.
  if (index < 0 || index >= static_cast<int>(clips.size())) return nullptr;
  return clips[static_cast<size_t>(index)].Get();
}

template <class Templates>
engine::GameObject* TemplateIn(const Templates& templates, int index) {
  if (index < 0 || index >= static_cast<int>(templates.size())) return nullptr;
  // Still null when the slot itself is null, so callers must test the result even for an index in
  // range.
  return templates[static_cast<size_t>(index)].Get();
}

}  // namespace

engine::AudioClip* ClipAt(const DataEnum_ClipBank& play) {
  return play.item ? ClipIn(play.item->audioClips, play.index) : nullptr;
}
engine::AudioClip* ClipAt(const DataEnum_AudioClipBank& play) {
  return play.item ? ClipIn(play.item->audioClips, play.index) : nullptr;
}
engine::GameObject* TemplateAt(const DataEnum_SourceBank& with) {
  return with.item ? TemplateIn(with.item->audioSources, with.index) : nullptr;
}
engine::GameObject* TemplateAt(const DataEnum_AudioSourceBank& with) {
  return with.item ? TemplateIn(with.item->audioSources, with.index) : nullptr;
}

}  // namespace vardeno::tools
