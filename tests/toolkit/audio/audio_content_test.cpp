/*
 * Loads the sound banks under Audio/Banks and checks that what they refer to is really there. One
 * test walks through every bank's clips and default template, the next plays one clip from each of
 * five banks and follows it to the source object and mixer group it ends up on. The last checks
 * how a template reference in the player framework's kind of bank finds its name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "tests/toolkit/support/audio_fixture.h"
#include "toolkit/audio/audio_banks.h"
#include "toolkit/audio/global_sound_emmiter.h"

using namespace vardeno::tools;

namespace {

class AudioContentTest : public testsupport::AudioTest {};

TEST_F(AudioContentTest, EveryClipBankFindsItsSoundsAndItsDefaultSource) {
  // The capture must start before the banks load, or warnings logged while loading would be
  // missed.
  engine::LogCapture log;
  std::vector<ClipBank*> banks = engine::Resources::LoadAll<ClipBank>("Audio/Banks");
  // Without a minimum, an empty folder would pass, since the loop below would check nothing.
  ASSERT_GE(banks.size(), 6u);
  for (ClipBank* bank : banks) {
    ASSERT_FALSE(bank->audioClips.empty()) << bank->path;
    for (auto& clip : bank->audioClips) {
      ASSERT_TRUE(clip) << bank->path;
      EXPECT_GT(clip->length(), 0.0f) << bank->path << " " << clip->name;
    }
    EXPECT_NE(TemplateAt(bank->defaultPrefab), nullptr) << bank->path;
  }
  EXPECT_TRUE(log.Messages(engine::ELogLevel::Warning).empty());
  EXPECT_TRUE(log.Messages(engine::ELogLevel::Error).empty());
}

TEST_F(AudioContentTest, TheWorldLoopsPlayThroughTheirChannelsAndMixerGroups) {
  struct Case {
    std::string bank;
    std::string source;
    std::string group;
  };
  for (const Case& c : {Case{"Audio/Banks/Music_World01", "MusicChannel", "Music"},
                        Case{"Audio/Banks/Music_Menu", "MusicChannel", "Music"},
                        Case{"Audio/Banks/Ambiance_World01", "AmbianceChannel", "Ambiance"},
                        Case{"Audio/Banks/Interface", "UIVoice", "UI"},
                        Case{"Audio/Banks/Voices", "Voice", "Voices"}}) {
    auto* bank = engine::Resources::Load<ClipBank>(c.bank);
    ASSERT_NE(bank, nullptr) << c.bank;
    // The clip is picked by the name of the bank's first entry, so clips can be renamed without
    // touching this test.
    DataEnum_ClipBank play(bank, bank->audioClips[0]->name);
    engine::AudioSource* s = GlobalSoundEmmiter::PlaySound(&play, &bank->defaultPrefab, {}, 1, nullptr, true,
                                                           nullptr, nullptr);
    ASSERT_NE(s, nullptr) << c.bank;
    EXPECT_EQ(s->gameObject().name, c.source);
    ASSERT_TRUE(s->outputAudioMixerGroup) << c.bank;
    EXPECT_EQ(s->outputAudioMixerGroup->name, c.group);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->playOnAwake);
  }
}

TEST_F(AudioContentTest, TheTwinsBanksResolveTheirSourceByDerivedName) {
  auto* bank = engine::Resources::Load<AudioClipBank>("Audio/Banks/PooledInterface");
  ASSERT_NE(bank, nullptr);
  DataEnum_AudioSourceBank with = bank->defaultPrefab;
  // The stored name is spoilt on purpose: Trigger() must work the name out from the reference and
  // ignore this text.
  with.trigger = "stale name";
  EXPECT_EQ(with.Trigger(), "UIVoice");
}

}  // namespace
