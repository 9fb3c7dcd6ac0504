#pragma once
// The grown-ups' comfort settings, kept in the stored preferences and applied at start: the
// language, a volume each for music, sound effects and voices, and reduced motion.
#include <string>

#include "engine/device/device.h"

namespace vardeno::tools {

enum class EVolume { Music = 0, Effects = 1, Voices = 2 };

class ComfortSettings {
 public:
  static constexpr const char* LANGUAGE_KEY = "language";
  static constexpr const char* REDUCED_MOTION_KEY = "reducedMotion";
  static constexpr const char* MIXER = "Audio/MainMixer";

  static const char* VolumeKey(EVolume volume);
  // The mixer groups a volume acts on ("Music", "Effects" and "Ambiance", "Voices": the hero's
  // and his friends' reactions).
  static const char* const* VolumeGroups(EVolume volume, int* count);
  static float Volume(EVolume volume);
  // Stores the volume (0 to 1) and applies it to its mixer groups.
  static void SetVolume(EVolume volume, float value);

  // The stored choice; SetReducedMotion stores it and sets the game's reduced-motion switch.
  static bool ReducedMotion();
  static void SetReducedMotion(bool reduced);

  // The language chosen here, or Unknown to follow the device.
  static engine::ESystemLanguage ChosenLanguage();
  // Stores the choice and switches every label to it.
  static void ChooseLanguage(engine::ESystemLanguage language);

  // At start: the volumes, the motion setting and the chosen language (unless --lang was given).
  static void ApplyAtStart();
};

}  // namespace vardeno::tools
