/*
 * Uses the stored preferences as the source of truth for the comfort settings. Each setter writes
 * and saves first, then passes the change on to the mixer, the motion switch or the translation
 * table. ApplyAtStart passes the saved values on in the same way without writing any.
 */
#include "toolkit/grownups/comfort_settings.h"

#include <algorithm>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/mixer.h"
#include "engine/core/resources.h"
#include "engine/core/storage.h"
#include "toolkit/localisation/translation.h"
#include "toolkit/framework/reduced_motion.h"

namespace vardeno::tools {
namespace {

// Takes its gain from the preferences, not from a parameter, so a new volume must be stored before
// this runs.
void ApplyVolume(EVolume volume) {
  auto* mixer = engine::Resources::Load<engine::AudioMixer>(ComfortSettings::MIXER);
  if (!mixer) return;
  int count = 0;
  const char* const* groups = ComfortSettings::VolumeGroups(volume, &count);
  // Matches are narrowed to the exact path, so a group with a longer path keeps its own gain.
  for (int i = 0; i < count; ++i)
    for (engine::AudioMixerGroup* g : mixer->FindMatchingGroups(std::string("Master/") + groups[i]))
      if (g->path() == std::string("Master/") + groups[i])
        engine::AudioMixerEngine::Instance().SetGroupUserGain(g->engineGroup(), ComfortSettings::Volume(volume));
}

}  // namespace

// These strings name saved values; changing one makes players' earlier setting unreadable and the
// volume falls back to 1.
const char* ComfortSettings::VolumeKey(EVolume volume) {
  switch (volume) {
    case EVolume::Music: return "volumeMusic";
    case EVolume::Effects: return "volumeEffects";
    default: return "volumeVoices";
  }
}

// The count pointer must not be null. The returned arrays are static, so the caller may keep them
// and must not free them.
const char* const* ComfortSettings::VolumeGroups(EVolume volume, int* count) {
  static const char* const MUSIC[] = {"Music"};
  static const char* const EFFECTS[] = {"Effects", "Ambiance"};
  static const char* const VOICES[] = {"Voices"};
  switch (volume) {
    case EVolume::Music: *count = 1; return MUSIC;
    case EVolume::Effects: *count = 2; return EFFECTS;
    default: *count = 1; return VOICES;
  }
}

float ComfortSettings::Volume(EVolume volume) {
  // Clamped on reading as well as on writing, so a stored 1.4 still gives 1. A volume that was
  // never stored is 1.
  return std::clamp(engine::Preferences::GetFloat(VolumeKey(volume), 1.0f), 0.0f, 1.0f);
}

void ComfortSettings::SetVolume(EVolume volume, float value) {
  engine::Preferences::SetFloat(VolumeKey(volume), std::clamp(value, 0.0f, 1.0f));
  engine::Preferences::Save();
  ApplyVolume(volume);
}

bool ComfortSettings::ReducedMotion() { return engine::Preferences::GetInt(REDUCED_MOTION_KEY, 0) != 0; }

void ComfortSettings::SetReducedMotion(bool reduced) {
  engine::Preferences::SetInt(REDUCED_MOTION_KEY, reduced ? 1 : 0);
  engine::Preferences::Save();
  tools::ReducedMotion::Set(reduced);
}

engine::ESystemLanguage ComfortSettings::ChosenLanguage() {
  std::string name = engine::Preferences::GetString(LANGUAGE_KEY, "");
  return name.empty() ? engine::ESystemLanguage::Unknown : engine::SystemLanguageFromName(name);
}

void ComfortSettings::ChooseLanguage(engine::ESystemLanguage language) {
  // Removing the key is what makes ChosenLanguage report Unknown again, so the next start follows
  // the device.
  if (language == engine::ESystemLanguage::Unknown)
    engine::Preferences::DeleteKey(LANGUAGE_KEY);
  else
    engine::Preferences::SetString(LANGUAGE_KEY, std::string(engine::SystemLanguageName(language)));
  engine::Preferences::Save();
  // The table switches before the refresh, so that labels do not update against the previous
  // language.
  if (TranslationAsset* table = TranslationAsset::LoadShipped()) table->SetActiveLang(language);
  Translation::RefreshAll();
}

void ComfortSettings::ApplyAtStart() {
  for (EVolume v : {EVolume::Music, EVolume::Effects, EVolume::Voices}) ApplyVolume(v);
  tools::ReducedMotion::Set(ReducedMotion());
  engine::ESystemLanguage chosen = ChosenLanguage();
  // A language override wins for this run, while the saved choice stays in the preferences.
  if (chosen != engine::ESystemLanguage::Unknown && !engine::Device::HasLanguageOverride())
    if (TranslationAsset* table = TranslationAsset::LoadShipped()) table->SetActiveLang(chosen);
}

}  // namespace vardeno::tools
