/*
 * Tests mixer assets: finding groups and snapshots, fading between snapshots, and the volume a
 * source ends up with. Some tests use the game's main mixer and its known levels; others write a
 * small JSON file into a temporary resource root and load that. Volumes are checked on the groups
 * or by mixing a single frame of a constant tone, whose samples then equal the product of the
 * group volumes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using audiotest::AudioEngineTest;

namespace {

// Keeps the order of the groups, so comparing the result also checks the order in which they were
// found.
std::vector<std::string> Paths(const std::vector<AudioMixerGroup*>& groups) {
  std::vector<std::string> out;
  for (auto* g : groups) out.push_back(g->path());
  return out;
}

class AudioMixerAsset : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    // Saved so that roots added by WriteMixer do not carry over into other tests.
    _roots = Resources::Roots();
  }
  void TearDown() override {
    AudioEngineTest::TearDown();
    Resources::SetRoots(_roots);
  }
  // A resource root of its own holding one mixer file.
  void WriteMixer(const std::string& name, const std::string& json) {
    auto root = std::filesystem::temp_directory_path() / "brookmere-tests" / "AudioMixerAsset" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Empties the folder first, so a second call within one test removes the file of the first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it can be loaded.
    std::ofstream(root / (name + ".json")) << json;
    Resources::AddRoot(root);
  }
  AudioMixer* Main() { return Resources::Load<AudioMixer>("Audio/MainMixer"); }
  std::vector<std::filesystem::path> _roots;
};

}  // namespace

TEST_F(AudioMixerAsset, TheGamesMixerHasItsGroupsAndSnapshots) {
  AudioMixer* mixer = Main();
  ASSERT_NE(mixer, nullptr);
  for (const char* name : {"Default", "Menu", "Mute", "Transition Game-Game"}) {
    AudioMixerSnapshot* s = mixer->FindSnapshot(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->audioMixer(), mixer);
  }
  // Snapshot names are matched with regard to case.
  EXPECT_EQ(mixer->FindSnapshot("default"), nullptr);
  EXPECT_EQ(mixer->currentSnapshot(), mixer->FindSnapshot("Default"));
  EXPECT_EQ(mixer->masterGroup()->path(), "Master");
}

// The text is matched against the whole path. "Effects" therefore also finds its child UI,
// "Master" finds all six groups because it begins their paths, and so does the empty text.
TEST_F(AudioMixerAsset, FindMatchingGroupsMatchesPartsOfPathsInTreeOrder) {
  AudioMixer* mixer = Main();
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("Music")), std::vector<std::string>{"Master/Music"});
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("Effects")),
            (std::vector<std::string>{"Master/Effects", "Master/Effects/UI"}));
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("Master/Effects/UI")), std::vector<std::string>{"Master/Effects/UI"});
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("Voices")), std::vector<std::string>{"Master/Voices"});
  EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 6u);
  EXPECT_EQ(mixer->FindMatchingGroups("").size(), 6u);
  EXPECT_TRUE(mixer->FindMatchingGroups("Chorus").empty());
  AudioMixerGroup* ui = mixer->FindMatchingGroups("UI").front();
  EXPECT_EQ(ui->parent()->name, "Effects");
  EXPECT_EQ(ui->audioMixer(), mixer);
}

TEST_F(AudioMixerAsset, ASnapshotTransitionFadesLinearlyOverRealTime) {
  AudioMixer* mixer = Main();
  ASSERT_NE(mixer, nullptr);
  AudioMixerGroup* music = mixer->FindMatchingGroups("Music").front();
  ASSERT_FLOAT_EQ(music->volume(), 0.7f);
  Time::SetTimeScale(0.0f);  // a paused game still fades its sound
  mixer->FindSnapshot("Mute")->TransitionTo(0.5f);
  // Half of the 0.5 s fade has passed, so Music is halfway from 0.7 to 0.
  Frames(15);
  EXPECT_NEAR(music->volume(), 0.35f, 1e-3f);
  Frames(15);
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_EQ(mixer->currentSnapshot(), mixer->FindSnapshot("Mute"));
  // A transition of zero seconds applies at once.
  mixer->FindSnapshot("Transition Game-Game")->TransitionTo(0.0f);
  // No frame has run since the call, so the new level must already be in place.
  EXPECT_FLOAT_EQ(music->volume(), 0.35f);
}

TEST_F(AudioMixerAsset, ASourceIsHeardAtTheProductOfItsGroupsVolumes) {
  AudioMixer* mixer = Main();
  ASSERT_NE(mixer, nullptr);
  GameObject* g = GameObject::Create("button");
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Tone("click", 5.0, 1.0f);
  s->outputAudioMixerGroup = mixer->FindMatchingGroups("UI").front();
  s->Play();
  float out[2];
  // Mixes one frame, which fills two samples, one for each side.
  Mixer().Mix(out, 1);
  EXPECT_NEAR(out[0], 0.9f, 1e-6f);  // Master 1 × Effects 1 × UI 0.9
  // Halving Effects gives 1 * 0.5 * 0.9 = 0.45. Half volume is 20 * log10(0.5), about -6.02 dB,
  // which GetFloat must return below.
  ASSERT_TRUE(mixer->SetFloat("EffectsVolume", AudioMixer::LinearToDecibels(0.5f)));
  Frames(2);
  Mixer().Mix(out, 1);
  EXPECT_NEAR(out[0], 0.45f, 1e-5f);
  float db = 0;
  ASSERT_TRUE(mixer->GetFloat("EffectsVolume", db));
  EXPECT_NEAR(db, -6.0206f, 1e-3f);
  EXPECT_FALSE(mixer->SetFloat("NoSuchParameter", 0.0f));
}

TEST_F(AudioMixerAsset, UnloadingTheMixerSendsItsSourcesToMaster) {
  AudioMixer* mixer = Main();
  ASSERT_NE(mixer, nullptr);
  GameObject* g = GameObject::Create("radio");
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Tone("song", 5.0, 1.0f);
  s->outputAudioMixerGroup = mixer->FindMatchingGroups("Music").front();
  s->Play();
  Resources::UnloadAll();
  // The test did not clear this field itself; the reference reads as empty once its group is gone.
  // The mixer pointer must not be used from here on.
  EXPECT_FALSE(s->outputAudioMixerGroup);
  Frames(2);
  float out[2];
  Mixer().Mix(out, 1);
  // Full level shows that Music's 0.7 no longer applies.
  EXPECT_NEAR(out[0], 1.0f, 1e-6f);
}

TEST_F(AudioMixerAsset, AMalformedMixerIsRejectedWithALogLine) {
  WriteMixer("Broken", R"({ "groups": { "name": "Master" },
                            "snapshots": [ { "name": "Default", "volumes": { "Nowhere": 1 } } ] })");
  LogCapture log;
  EXPECT_EQ(Resources::Load<AudioMixer>("Broken"), nullptr);
  // The log line names both the snapshot and the group, so the faulty entry can be found in the
  // file.
  EXPECT_TRUE(log.ContainsSubstring("snapshot \"Default\" names no group \"Nowhere\""));
  WriteMixer("NoGroups", R"({ "snapshots": [] })");
  EXPECT_EQ(Resources::Load<AudioMixer>("NoGroups"), nullptr);
  EXPECT_TRUE(log.ContainsSubstring("no groups"));
}

// Snapshots may name a group by its name or its full path, and give a volume or decibels. Neither
// lists Voices.
TEST_F(AudioMixerAsset, SnapshotsLeavingAGroupOutUseItsOwnVolume) {
  WriteMixer("Small", R"({ "groups": { "name": "Master", "children": [ { "name": "Music", "volumeDb": -6.0206 },
                                                                       { "name": "Voices", "volume": 0.25 } ] },
                           "snapshots": [ { "name": "Loud", "volumes": { "Music": 1.0 } },
                                          { "name": "Quiet", "volumes": { "Master/Music": { "volumeDb": -80 } } } ],
                           "startSnapshot": "Quiet" })");
  auto* mixer = Resources::Load<AudioMixer>("Small");
  ASSERT_NE(mixer, nullptr);
  AudioMixerGroup* music = mixer->FindMatchingGroups("Music").front();
  AudioMixerGroup* voices = mixer->FindMatchingGroups("Voices").front();
  EXPECT_NEAR(music->defaultVolume(), 0.5f, 1e-4f);
  // -80 dB would be 0.0001 as a plain factor, but it has to read as complete silence.
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_FLOAT_EQ(voices->volume(), 0.25f);
  // A level set by hand does not survive a snapshot change: Loud leaves Voices out, so it returns
  // to its own 0.25.
  voices->SetVolume(1.0f);
  mixer->FindSnapshot("Loud")->TransitionTo(0.0f);
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);
  EXPECT_FLOAT_EQ(voices->volume(), 0.25f);
}
