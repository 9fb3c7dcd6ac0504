/*
 * Runs two audio stacks through stepped frames: the recipe-driven SoundEmitter with its global
 * pools, and the AudioController with PooledAudioManager. In both, one bank holds clips and
 * another holds source templates; an entry selects one of each, Play() obtains a source and lists
 * a handle for it, and the handle leaves the list once its sound has ended or been aborted. The
 * tests therefore inspect handles straight after Play() and step frames to watch them go. Pool
 * state is read through IdleCount, which leaves out a source in use and counts it again after its
 * sound ends, unless it was detached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/support/audio_fixture.h"
#include "toolkit/audio/audio_controller.h"
#include "toolkit/audio/global_sound_emmiter.h"
#include "toolkit/audio/pooled_audio_manager.h"
#include "toolkit/audio/sound_emitter.h"
#include "toolkit/audio/source_pool.h"

using namespace vardeno::tools;

namespace {

class SoundEmitterTest : public testsupport::AudioTest {
 protected:
  ClipBank* clips = nullptr;
  SourceBank* sources = nullptr;
  void SetUp() override {
    AudioTest::SetUp();
    // The order gives the clips bank indexes 0, 1 and 2, so 3 is the first index out of range. The
    // frame counts in the tests are sized for the 0.5 s length.
    clips = Clips({Clip("a", 0.5f), Clip("b", 0.5f), Clip("c", 0.5f)});
    sources = Sources({"AudioPools/PositionedEffect"});
  }
  // The name is what PlayAudioClip searches for, while the two bank references decide what is
  // heard, so recipes can share a name and still play different clips.
  PlayAudio Recipe(const std::string& clip, const std::string& name = "") {
    PlayAudio r;
    r._name = name.empty() ? clip : name;
    r.play = DataEnum_ClipBank(clips, clip);
    r.with = DataEnum_SourceBank(sources, "PositionedEffect");
    return r;
  }
  // The start value goes into positionPlay unclamped, which lets a test begin beyond the end of
  // the recipe list.
  SoundEmitter* Emitter(SoundEmitter::Mode mode, std::vector<std::string> recipeClips, int start = 0) {
    auto* e = engine::GameObject::Create("emitter")->AddComponent<SoundEmitter>();
    e->playMode = mode;
    e->positionPlay = start;
    for (auto& c : recipeClips) e->resource.push_back(Recipe(c));
    return e;
  }
  // The clip of each sound the emitter starts, one Play() at a time.
  static std::vector<std::string> Sequence(SoundEmitter* e, int calls) {
    std::vector<std::string> out;
    for (int i = 0; i < calls; ++i) {
      e->Play();
      // New handles are appended, so back() is the sound just started. This holds only if each
      // Play() starts one; otherwise an older handle, or an empty list, would be read here.
      out.push_back(e->containers.back()->elements->clip->name);
    }
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(SoundEmitterTest, LoopWithOneRecipeAlwaysPlaysIt) {
  EXPECT_EQ(Sequence(Emitter(SoundEmitter::Mode::Loop, {"a"}), 3), (Names{"a", "a", "a"}));
}

// Loop advances before it plays: from position 0 it goes to 1 and 2, then wraps to 0, so the first
// recipe is heard third.
TEST_F(SoundEmitterTest, LoopStartsOnTheSecondRecipe) {
  EXPECT_EQ(Sequence(Emitter(SoundEmitter::Mode::Loop, {"a", "b", "c"}), 4), (Names{"b", "c", "a", "b"}));
}

// From 0 the index runs 1, 2, 1, 0, 1, 2: an end is played once before the direction turns. A
// single recipe has nowhere to move and is repeated.
TEST_F(SoundEmitterTest, PingPongBouncesBetweenTheEnds) {
  EXPECT_EQ(Sequence(Emitter(SoundEmitter::Mode::PingPong, {"a", "b", "c"}), 6), (Names{"b", "c", "b", "a", "b", "c"}));
  EXPECT_EQ(Sequence(Emitter(SoundEmitter::Mode::PingPong, {"a"}), 2), (Names{"a", "a"}));
}

// Position 9 with three recipes becomes 2 and is written back. Position mode, in the next test,
// clamps only for the lookup and leaves its 7 stored.
TEST_F(SoundEmitterTest, ClampBeyondTheArrayPlaysTheLastAndStoresIt) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Clamp, {"a", "b", "c"}, 9);
  EXPECT_EQ(Sequence(e, 2), (Names{"c", "c"}));
  EXPECT_EQ(e->positionPlay, 2);
}

TEST_F(SoundEmitterTest, PositionPlaysTheClampedIndexAndKeepsIt) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Position, {"a", "b", "c"}, 7);
  EXPECT_EQ(Sequence(e, 2), (Names{"c", "c"}));
  EXPECT_EQ(e->positionPlay, 7);
}

TEST_F(SoundEmitterTest, AllStartsEverySoundAndAbortStopsThemAtTheNextFrame) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::All, {"a", "b"});
  e->Play();
  ASSERT_EQ(e->containers.size(), 2u);
  auto first = e->containers[0];
  EXPECT_TRUE(first->elements->isPlaying());
  // Abort takes effect at the next step, so both handles are still listed straight after it. The
  // local handle keeps the first sound reachable once the list has dropped it.
  e->Abort();
  EXPECT_EQ(e->containers.size(), 2u);
  Frames(1);
  EXPECT_TRUE(e->containers.empty());
  EXPECT_FALSE(first->elements->isPlaying());
}

// A paused handle does not act on an abort: sixty frames pass with both still listed. The abort is
// remembered, though, and the first frame after Resume() releases them.
TEST_F(SoundEmitterTest, PauseThenAbortReleasesNothingUntilResume) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::All, {"a", "b"});
  e->Play();
  e->Pause();
  e->Abort();
  Frames(60);
  EXPECT_EQ(e->containers.size(), 2u);
  e->Resume();
  Frames(1);
  EXPECT_TRUE(e->containers.empty());
}

TEST_F(SoundEmitterTest, HandlesLeaveTheListWhenTheirSoundEnds) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Position, {"a"});
  e->Play();
  // Four steps of 0.125 s add up to exactly the clip's 0.5 s.
  Frames(4, 0.125f);
  EXPECT_TRUE(e->containers.empty());
}

// Two recipes are named Touch, but only the first, b, plays. An unknown name, index 3 in a list of
// three and index -1 add no handle, so five calls leave two handles, in call order.
TEST_F(SoundEmitterTest, PlayingByNameOrIndexAndTheMisses) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Random, {});
  e->resource = {Recipe("a", "Draw"), Recipe("b", "Touch"), Recipe("c", "Touch")};
  e->PlayAudioClip("Touch");
  e->PlayAudioClip("Nothing");
  e->PlayAudioClipAtIndex(0);
  e->PlayAudioClipAtIndex(3);
  e->PlayAudioClipAtIndex(-1);
  ASSERT_EQ(e->containers.size(), 2u);
  EXPECT_EQ(e->containers[0]->elements->clip->name, "b");
  EXPECT_EQ(e->containers[1]->elements->clip->name, "a");
}

TEST_F(SoundEmitterTest, ARecipeWithAnUnsetOrOutOfRangeClipPlaysNothing) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::All, {});
  PlayAudio unset;
  PlayAudio outOfRange = Recipe("a");
  outOfRange.play.index = 3;
  e->resource = {unset, outOfRange};
  e->Play();
  EXPECT_TRUE(e->containers.empty());
}

TEST_F(SoundEmitterTest, AnAttachedSoundSitsInsideItsTargetAtTheTargetsPositionAsOffset) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Position, {"a"});
  e->resource[0].attachToObject = true;
  e->transform().SetPosition({2, 0, 1});
  e->Play();
  engine::AudioSource* s = e->containers[0]->elements.Get();
  EXPECT_EQ(s->transform().parent(), &e->transform());
  EXPECT_EQ(s->transform().localPosition(), engine::Vector3(2, 0, 1));
}

TEST_F(SoundEmitterTest, ARandomPitchIsDrawnFromTheSlider) {
  engine::Random::InitState(4);
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Position, {"a"});
  e->resource[0].useRandomPitch = true;
  e->resource[0].slider.min = 0.8f;
  e->resource[0].slider.max = 1.2f;
  for (int i = 0; i < 20; ++i) {
    e->Play();
    float pitch = e->containers.back()->elements->pitch;
    ASSERT_GE(pitch, 0.8f);
    ASSERT_LE(pitch, 1.2f);
  }
  // With the flag off, the fixed pitch applies. 1.5 lies outside the slider's 0.8 to 1.2, so it
  // cannot be a leftover random draw.
  e->resource[0].useRandomPitch = false;
  e->resource[0].SetPitch(1.5f);
  e->Play();
  EXPECT_FLOAT_EQ(e->containers.back()->elements->pitch, 1.5f);
}

TEST_F(SoundEmitterTest, ASingleClipWithNoRecipePlaysThroughTheDefaultSource) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Random, {});
  engine::AudioClip* pop = Clip("pop", 0.25f);
  e->PlayAudioClip_Single(pop);
  EXPECT_TRUE(e->containers.empty());
  // The pool's one idle default source is in use now; it is counted again once the 0.25 s clip has
  // run out.
  EXPECT_EQ(GlobalSoundEmmiter::Instance()->IdleCount("AudioPool"), 0u);
  Frames(16);
  EXPECT_EQ(GlobalSoundEmmiter::Instance()->IdleCount("AudioPool"), 1u);
}

// The recipe at position 0 supplies the source and the given clip replaces its own. The default
// pool still having its idle source shows that the fallback was not used.
TEST_F(SoundEmitterTest, ASingleClipGoesThroughTheRecipeAtThePlayPosition) {
  SoundEmitter* e = Emitter(SoundEmitter::Mode::Random, {"a"});
  e->PlayAudioClip_Single(Clip("pop", 0.25f));
  EXPECT_EQ(GlobalSoundEmmiter::Instance()->IdleCount("PositionedEffect"), 0u);
  EXPECT_EQ(GlobalSoundEmmiter::Instance()->IdleCount("AudioPool"), 1u);
}

// Only the immediately preceding clip is compared, so x plays again once y has come between. No
// frame is stepped and the clips last 1 s, so no source returns to the pool: the first x reuses
// the idle one, then y and the last x each need a new one, hence made + 2.
TEST_F(SoundEmitterTest, PreventRepeatSkipsTheSameClipTwiceInARow) {
  auto* remote = engine::GameObject::Create("remote")->AddComponent<RemoteSoundEmmiter>();
  remote->preventRepeat = true;
  engine::AudioClip* x = Clip("x", 1);
  engine::AudioClip* y = Clip("y", 1);
  GlobalSoundEmmiter& m = *GlobalSoundEmmiter::Instance();
  int made = SourcePool::sourcesMade();
  remote->PlayAudio3D(x);  // takes the idle default source
  remote->PlayAudio3D(x);  // skipped
  EXPECT_EQ(m.IdleCount("AudioPool"), 0u);
  EXPECT_EQ(SourcePool::sourcesMade(), made);
  remote->PlayAudio3D(y);
  remote->PlayAudio3D(x);
  EXPECT_EQ(SourcePool::sourcesMade(), made + 2);
  EXPECT_EQ(remote->lastClipID(), static_cast<int32_t>(x->InstanceId()));
}

// ---- the player framework's audio controller ----

class AudioControllerTest : public testsupport::AudioTest {
 protected:
  // Builds a controller with a single container, so Position mode has just that one to play. The
  // container's name, "chime", is also the key under which its players are looked up.
  AudioController* MakeController(bool detach, float seconds) {
    auto* clipsBank = engine::Resources::CreateInstance<AudioClipBank>();
    clipsBank->audioClips.emplace_back(Clip("chime", seconds));
    auto* sourcesBank = engine::Resources::CreateInstance<AudioSourceBank>();
    sourcesBank->audioSources.emplace_back(engine::Resources::LoadTemplate("AudioPools/UIVoice"));
    auto* c = engine::GameObject::Create("bells")->AddComponent<AudioController>();
    c->playMode = Controller::Mode::Position;
    AudioContainer container;
    container.name.value = "chime";
    container.play = DataEnum_AudioClipBank(clipsBank, "chime");
    container.with = DataEnum_AudioSourceBank(sourcesBank, "UIVoice");
    container.detachFromPool = detach;
    c->resources.push_back(container);
    return c;
  }
};

TEST_F(AudioControllerTest, APlayerIsFiledUnderItsContainerUntilItsSoundEnds) {
  AudioController* c = MakeController(false, 0.5f);
  c->Play();
  auto players = *c->GetPlayers("chime");
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0]->audioId, "UIVoice");
  EXPECT_FLOAT_EQ(c->GetLifetime("chime"), 0.5f);
  Frames(4, 0.125f);
  EXPECT_TRUE(c->GetPlayers("chime")->empty());
  EXPECT_EQ(PooledAudioManager::Instance()->IdleCount("UIVoice"), 1u);
}

// -1 stands for endless, so a looping 0.5 s clip reports -1 instead of its length and stays listed
// however many frames pass.
TEST_F(AudioControllerTest, ALoopingPlayerReportsAnEndlessLifetime) {
  AudioController* c = MakeController(false, 0.5f);
  c->resources[0].loop = true;
  c->Play();
  EXPECT_EQ(c->GetLifetime("chime"), -1);
  Frames(100);
  EXPECT_EQ(c->GetPlayers("chime")->size(), 1u);
}

// Unlike a SoundEmitter handle, a paused player here does not need Resume() before an abort can
// release it.
TEST_F(AudioControllerTest, APausedAudioPlayerThatIsAbortedGoesAtItsNextStep) {
  AudioController* c = MakeController(false, 0.5f);
  c->Play();
  c->Pause();
  c->Abort();
  Frames(1);
  EXPECT_TRUE(c->GetPlayers("chime")->empty());
  EXPECT_EQ(PooledAudioManager::Instance()->IdleCount("UIVoice"), 1u);
}

TEST_F(AudioControllerTest, ADetachedSourceIsDestroyedWhenItsSoundEndsAndTheControllerForgetsIt) {
  AudioController* c = MakeController(true, 0.25f);
  c->Play();
  auto player = (*c->GetPlayers("chime"))[0];
  // The Ref turns false when the source is destroyed, which tells destruction apart from a return
  // to the pool. The idle count of 0 at the end confirms that the source did not go back.
  engine::Ref<engine::AudioSource> source = player->elements;
  EXPECT_EQ(source->transform().parent(), nullptr);
  Frames(3, 0.125f);
  EXPECT_FALSE(source);
  EXPECT_TRUE(c->GetPlayers("chime")->empty());
  EXPECT_EQ(PooledAudioManager::Instance()->IdleCount("UIVoice"), 0u);
}

// The manager starts with one default source, inactive and counted as idle. Releasing a plain
// Player, which carries no sound, must leave that count unchanged.
TEST_F(AudioControllerTest, TheTwinDeactivatesItsFirstDefaultCopyAndIgnoresOtherPlayers) {
  PooledAudioManager* m = PooledAudioManager::Instance();
  EXPECT_EQ(m->IdleCount("AudioPool"), 1u);
  auto* firstDefault = m->transform().Find("AudioPool");
  ASSERT_NE(firstDefault, nullptr);
  EXPECT_FALSE(firstDefault->gameObject().activeSelf());
  Player notAudio;
  m->ReleaseSound(&notAudio);
  m->ReleaseSpeaker(&notAudio);
  EXPECT_EQ(m->IdleCount("AudioPool"), 1u);
}

// The source comes back active but silent, and no player tracks it. After sixty frames it has
// still not entered the pool, so the caller has to start it and dispose of it.
TEST_F(AudioControllerTest, TheSelfManagedSourceIsTheCallersToKeep) {
  AudioController* c = MakeController(false, 0.5f);
  engine::AudioSource* s = PooledAudioManager::GetAudioSource_SelfManaged(&c->resources[0].play, &c->resources[0].with);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->gameObject().activeSelf());
  EXPECT_FALSE(s->isPlaying());
  Frames(60);
  EXPECT_EQ(PooledAudioManager::Instance()->IdleCount("UIVoice"), 0u);
}

// A second sound on the same speaker replaces the first. The clip lasts 2 s, so the first player
// cannot have left the list by simply running out.
TEST_F(AudioControllerTest, ASpeakerKeepsOneSoundAtATime) {
  AudioController* c = MakeController(false, 2.0f);
  c->resources[0].useSpeaker = true;
  c->resources[0].speaker.value = "narrator";
  c->Play();
  c->Play();
  Frames(1);
  auto players = *c->GetPlayers("chime");
  ASSERT_EQ(players.size(), 1u);
  EXPECT_TRUE(players[0]->elements->isPlaying());
}

}  // namespace
