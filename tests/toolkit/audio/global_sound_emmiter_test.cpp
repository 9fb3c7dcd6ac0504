/*
 * Plays short clips through the pooled sound manager and steps the engine frame by frame to see
 * when each source leaves its stack and comes back. PlaySound has two forms: the unmanaged one
 * returns the source itself, the managed one a shared handle that can be paused, resumed and
 * aborted. A test first brings the manager up, then plays, then runs frames, because releases
 * happen during frames. The idle count of a template and the static count of sources made show
 * whether a source was reused, newly made or lost.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/support/audio_fixture.h"
#include "toolkit/audio/global_sound_emmiter.h"
#include "toolkit/audio/pooled_audio_manager.h"
#include "toolkit/audio/source_pool.h"

using namespace vardeno::tools;

namespace {

class GlobalSoundEmmiterTest : public testsupport::AudioTest {
 protected:
  engine::AudioClip* half = nullptr;
  ClipBank* clips = nullptr;
  DataEnum_ClipBank play;
  DataEnum_SourceBank effect;   // the positioned-effect template
  DataEnum_SourceBank noBank;   // a reference whose bank is unset
  // The base SetUp comes first, as it resets the engine and would otherwise clear what is built
  // here. At 60 frames a second the 0.5 s clip lasts 30 frames, the length most waits below are
  // built on.
  void SetUp() override {
    AudioTest::SetUp();
    half = Clip("half", 0.5f);
    clips = Clips({half, Clip("quarter", 0.25f)});
    play = DataEnum_ClipBank(clips, "half");
    effect = DataEnum_SourceBank(Sources({"AudioPools/UIVoice", "AudioPools/PositionedEffect"}), "PositionedEffect");
  }
  // Tests call this before they read any count, so that the copies made at start-up are not taken
  // for sources made by a sound.
  static GlobalSoundEmmiter& Manager() { return *GlobalSoundEmmiter::Instance(); }
  // This is the unmanaged form; its defaults give one plain, unparented sound of half a second.
  engine::AudioSource* PlayEffect(float pitch = 1, bool loop = false, GlobalSoundEmmiter::ReleaseCondition condition = nullptr,
                                  GlobalSoundEmmiter::StopCallback onStop = nullptr, engine::Transform* parent = nullptr) {
    return GlobalSoundEmmiter::PlaySound(&play, &effect, engine::Vector3(1, 2, 3), pitch, std::move(condition), loop,
                                         std::move(onStop), parent);
  }
};

TEST_F(GlobalSoundEmmiterTest, InitialisationPutsOneCopyOfEveryTemplateInItsStack) {
  GlobalSoundEmmiter& m = Manager();
  for (const char* key : {"AudioPool", "UIVoice", "PositionedEffect", "MusicChannel", "AmbianceChannel"})
    EXPECT_EQ(m.IdleCount(key), 1u) << key;
  EXPECT_TRUE(GlobalSoundEmmiter::IsSourceExisting("UIVoice"));
  // Having a stack and being a known template are separate questions: AudioPool has an idle copy
  // but is not found by name here.
  EXPECT_FALSE(GlobalSoundEmmiter::IsSourceExisting("AudioPool"));  // the default is not a folder template
  EXPECT_EQ(m.gameObject().scene(), engine::SceneManager::PersistentScene());
}

// The twins start alike but for one point: the player framework's manager keeps its first
// copy of the default template inactive, as every idle source is.
TEST_F(GlobalSoundEmmiterTest, BothManagersStartWithOneCopyPerTemplateAndDifferOnlyInTheDefaultCopy) {
  GlobalSoundEmmiter& global = Manager();
  PooledAudioManager& twin = *PooledAudioManager::Instance();
  for (const char* key : {"AudioPool", "UIVoice", "PositionedEffect", "MusicChannel", "AmbianceChannel"})
    EXPECT_EQ(twin.IdleCount(key), 1u) << key;
  EXPECT_TRUE(PooledAudioManager::IsSourceExisting("UIVoice"));
  EXPECT_FALSE(PooledAudioManager::IsSourceExisting("AudioPool"));
  EXPECT_EQ(twin.gameObject().scene(), engine::SceneManager::PersistentScene());
  engine::Transform* globalDefault = global.transform().Find("AudioPool");
  engine::Transform* twinDefault = twin.transform().Find("AudioPool");
  ASSERT_NE(globalDefault, nullptr);
  ASSERT_NE(twinDefault, nullptr);
  EXPECT_TRUE(globalDefault->gameObject().activeSelf());
  EXPECT_FALSE(twinDefault->gameObject().activeSelf());
  // Being counted as idle does not mean being inactive at start-up: both managers keep this unused
  // copy active.
  EXPECT_TRUE(global.transform().Find("UIVoice")->gameObject().activeSelf());
  EXPECT_TRUE(twin.transform().Find("UIVoice")->gameObject().activeSelf());
}

TEST_F(GlobalSoundEmmiterTest, TwoOverlappingSoundsUseTwoSourcesAndBothComeBack) {
  Manager();
  // Only the difference between two readings is used, so sources made earlier do not matter.
  int before = SourcePool::sourcesMade();
  engine::AudioSource* a = PlayEffect();
  engine::AudioSource* b = PlayEffect();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(SourcePool::sourcesMade() - before, 1);  // the idle copy, then one new
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(a->clip.Get(), half);
  EXPECT_EQ(a->transform().position(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 0u);
  // 31 frames are one more than the clip's 30. Both sources are then idle, so the pool has grown
  // from one copy to two and keeps the second.
  Frames(31);
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 2u);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(a->transform().parent(), &Manager().transform());
}

TEST_F(GlobalSoundEmmiterTest, NoSourceIsMadePerSoundOnceThePoolIsWarm) {
  Manager();
  // Warm-up: a sound every frame, each lasting 0.25 s, so about 15 overlap.
  DataEnum_ClipBank quarter(clips, "quarter");
  auto burst = [&] {
    for (int i = 0; i < 1000; ++i) {
      GlobalSoundEmmiter::PlaySound(&quarter, &effect, engine::Vector3(0, 0, 0), 1, nullptr, false, nullptr, nullptr);
      Frames(1);
    }
    // The last sounds of 0.25 s need about 15 frames to end. After 30 every source is back, so the
    // idle count is the whole size of the pool.
    Frames(30);
  };
  burst();
  int warm = SourcePool::sourcesMade();
  size_t idle = Manager().IdleCount("PositionedEffect");
  EXPECT_GE(idle, 15u);
  EXPECT_LE(idle, 17u);
  burst();
  // The second burst overlaps just as much as the first, so the pool must already be large enough;
  // one more source here would mean that some were not coming back.
  EXPECT_EQ(SourcePool::sourcesMade(), warm);
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), idle);
}

TEST_F(GlobalSoundEmmiterTest, TheWaitIsTheClipLengthInGameTimeWhateverThePitch) {
  Manager();
  engine::Time::SetTimeScale(0.5f);
  engine::AudioSource* s = PlayEffect(2.0f);
  // At half speed a frame is 1/120 s of game time, so 59 frames give 0.49 s and 61 give 0.51 s. At
  // pitch 2 the clip itself is through after 0.25 s, yet the source stays out for the full 0.5 s.
  Frames(59);  // 0.49 s of game time
  EXPECT_TRUE(s->gameObject().activeSelf());
  Frames(2);
  EXPECT_FALSE(s->gameObject().activeSelf());
}

TEST_F(GlobalSoundEmmiterTest, TheStopCallbackGetsTheClipIdentityAfterTheSourceIsBack) {
  Manager();
  int32_t got = 0;
  // 99 is no count this test can reach, so it shows if the callback did not run.
  size_t idleAtCallback = 99;
  PlayEffect(1, false, nullptr, [&](int32_t id) {
    got = id;
    idleAtCallback = Manager().IdleCount("PositionedEffect");
  });
  Frames(31);
  EXPECT_EQ(got, static_cast<int32_t>(half->InstanceId()));
  // The only copy is already idle when the callback runs, so a callback may start a new sound and
  // get this same source.
  EXPECT_EQ(idleAtCallback, 1u);
}

TEST_F(GlobalSoundEmmiterTest, ALoopingUnmanagedSoundPlaysUntilItsOwnerEndsTheLoop) {
  Manager();
  engine::AudioSource* s = PlayEffect(1, true);
  // Ten seconds are twenty times the clip's length, so a wait based on length would have ended
  // long before.
  Frames(600);
  EXPECT_TRUE(s->gameObject().activeSelf());
  EXPECT_TRUE(s->isPlaying());
  s->loop = false;
  Frames(1);
  EXPECT_FALSE(s->gameObject().activeSelf());
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 1u);
}

TEST_F(GlobalSoundEmmiterTest, AConditionReleasesTheSourceWhenItHolds) {
  Manager();
  bool done = false;
  engine::AudioSource* looping = PlayEffect(1, true, [&](engine::AudioSource*) { return done; });
  // A condition replaces the wait for the clip's length: this sound goes back after one frame, far
  // short of 0.5 s, although its condition is never true.
  engine::AudioSource* once = PlayEffect(1, false, [](engine::AudioSource*) { return false; });
  Frames(1);
  EXPECT_FALSE(once->gameObject().activeSelf());  // not looping: released at the first test
  EXPECT_TRUE(looping->gameObject().activeSelf());
  Frames(100);
  EXPECT_TRUE(looping->gameObject().activeSelf());
  done = true;
  Frames(1);
  EXPECT_FALSE(looping->gameObject().activeSelf());
}

// No frames run between the cases, so the second AudioPool sound finds the idle copy taken and
// gets a new source. That one must carry the template's plain name too.
TEST_F(GlobalSoundEmmiterTest, TheNamedFormFallsBackToTheDefaultTemplate) {
  Manager();
  struct Case {
    std::string name;
    std::string expectedObject;
  };
  for (const Case& c : {Case{"", "AudioPool"}, Case{"NoSuchPool", "AudioPool"}, Case{"UIVoice", "UIVoice"}}) {
    engine::AudioSource* s =
        GlobalSoundEmmiter::PlaySound(half, engine::Vector3(0, 0, 0), 1, nullptr, false, nullptr, nullptr, c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->gameObject().name, c.expectedObject) << c.name;
  }
}

// The order is the caller's template, then the bank's default, then AudioPool. A loose clip has no
// bank, so its middle step drops out even while a bank default is set elsewhere.
TEST_F(GlobalSoundEmmiterTest, TheSourceChoiceFallsFromWithToTheBanksDefaultToTheDefault) {
  Manager();
  clips->defaultPrefab = DataEnum_SourceBank(Sources({"AudioPools/UIVoice"}), "UIVoice");
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, nullptr, false, nullptr, nullptr)->gameObject().name,
            "PositionedEffect");
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(&play, &noBank, {}, 1, nullptr, false, nullptr, nullptr)->gameObject().name,
            "UIVoice");
  clips->defaultPrefab = DataEnum_SourceBank();
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(&play, &noBank, {}, 1, nullptr, false, nullptr, nullptr)->gameObject().name,
            "AudioPool");
  // A loose clip goes through with's template, or the default one.
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(half, &effect, {}, 1, nullptr, false, nullptr, nullptr)->gameObject().name,
            "PositionedEffect");
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(half, &noBank, {}, 1, nullptr, false, nullptr, nullptr)->gameObject().name,
            "AudioPool");
}

TEST_F(GlobalSoundEmmiterTest, MissingReferencesPlayNothingAndTakeNoSource) {
  Manager();
  DataEnum_ClipBank unset;
  int made = SourcePool::sourcesMade();
  // The cast picks the overload that takes a clip; a bare nullptr would fit the clip reference as
  // well.
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(static_cast<engine::AudioClip*>(nullptr), &effect, {}, 1, nullptr, false, nullptr, nullptr), nullptr);
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(half, nullptr, {}, 1, nullptr, false, nullptr, nullptr), nullptr);
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(&unset, &effect, {}, 1, nullptr, false, nullptr, nullptr), nullptr);
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(&play, nullptr, {}, 1, nullptr, false, nullptr, nullptr), nullptr);
  // The same rule for the managed form, chosen by the bool in fifth place where the other form
  // takes its condition.
  EXPECT_EQ(GlobalSoundEmmiter::PlaySound(&unset, &effect, {}, 1, false, nullptr, ""), nullptr);
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 1u);
  EXPECT_EQ(SourcePool::sourcesMade(), made);
}

TEST_F(GlobalSoundEmmiterTest, AnOutOfRangeClipGoesStraightBack) {
  Manager();
  DataEnum_ClipBank missing(clips, "no such clip");
  EXPECT_EQ(missing.index, -1);
  // The source is taken before the clip turns out to be missing, so the caller gets a source that
  // is already inactive and idle again. A non-null result therefore does not prove that a sound
  // plays.
  engine::AudioSource* s = GlobalSoundEmmiter::PlaySound(&missing, &effect, {}, 1, nullptr, false, nullptr, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->gameObject().activeSelf());
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 1u);
}

TEST_F(GlobalSoundEmmiterTest, ASourceDestroyedWithItsParentIsNotReturned) {
  Manager();
  auto* holder = engine::GameObject::Create("hero");
  holder->transform().SetPosition({5, 0, 0});
  engine::AudioSource* s = PlayEffect(1, false, nullptr, nullptr, &holder->transform());
  EXPECT_EQ(s->transform().parent(), &holder->transform());
  // With a parent the position is local: under a holder at (5, 0, 0) the sound is heard from (6,
  // 2, 3).
  EXPECT_EQ(s->transform().localPosition(), engine::Vector3(1, 2, 3));
  engine::LogCapture log;
  engine::Destroy(holder);
  Frames(40);
  // The idle copy left the stack and was destroyed with its holder, so the pool is one smaller.
  // The release due after 30 frames must notice this and neither store the dead source nor log an
  // error.
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 0u);
  EXPECT_TRUE(log.Messages(engine::ELogLevel::Error).empty());
}

// ---- managed sounds ----

TEST_F(GlobalSoundEmmiterTest, AManagedSoundCountsItsClipDown) {
  Manager();
  auto h = GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, false, nullptr, "");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, "PositionedEffect");
  EXPECT_FLOAT_EQ(h->lifetime, 0.5f);
  EXPECT_TRUE(h->elements->isPlaying());
  int released = 0;
  h->onRelease.Add([&](const std::string&, engine::Ref<engine::AudioSource>) { ++released; });
  // Four steps of 0.125 s add up to exactly 0.5 s in floating point, so the release falls on the
  // fourth frame without rounding doubts.
  Frames(4, 0.125f);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(h->elements->isPlaying());
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 1u);
}

// Handles of ended sounds are handed out again, but never one that a caller still holds:
// aborting a kept handle must not stop somebody else's sound.
TEST_F(GlobalSoundEmmiterTest, AnEndedHandleIsReusedOnlyOnceNobodyHoldsIt) {
  Manager();
  auto play1 = [&] { return GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, false, nullptr, ""); };
  std::shared_ptr<SoundContainer> kept = play1();
  ASSERT_NE(kept, nullptr);
  SoundContainer* keptAddress = kept.get();
  Frames(5, 0.125f);  // over
  std::shared_ptr<SoundContainer> next = play1();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next.get(), keptAddress) << "the kept handle is not handed out again";
  // If the kept handle had been handed out again, this abort would stop the sound that `next` is
  // playing.
  kept->Abort();
  Frames(1);
  EXPECT_TRUE(next->elements->isPlaying()) << "the stale handle stops nothing";
  kept.reset();
  SoundContainer* nextAddress = next.get();
  next.reset();
  // The sound of `next` is still running when its handle is dropped; these frames let it end, so
  // that both handles are free.
  Frames(5, 0.125f);
  std::shared_ptr<SoundContainer> again = play1();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again.get() == keptAddress || again.get() == nextAddress) << "a free handle is reused";
  EXPECT_TRUE(again->elements->isPlaying());
  EXPECT_FLOAT_EQ(again->lifetime, 0.5f);
  // The reused handle may be the one aborted above, so its flag must be cleared, or the new sound
  // would stop at the next frame.
  EXPECT_FALSE(again->abort);
}

TEST_F(GlobalSoundEmmiterTest, PausingFreezesTheRemainingTimeAndAbortWaitsForResume) {
  Manager();
  auto h = GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, false, nullptr, "");
  Frames(1, 0.125f);
  h->Pause();
  EXPECT_FALSE(h->elements->isPlaying());
  Frames(8, 0.125f);
  // One frame took 0.125 s from 0.5 s; the full second spent paused took nothing.
  EXPECT_FLOAT_EQ(h->lifetime, 0.375f);
  h->Abort();
  Frames(8, 0.125f);
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 0u);  // a paused handle is not released
  h->Resume();
  // Only 0.125 s passes after resuming, with 0.375 s still to play, so it is the remembered abort
  // that releases the source and not the countdown.
  Frames(1, 0.125f);
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 1u);
}

TEST_F(GlobalSoundEmmiterTest, ResumingContinuesTheCountdown) {
  Manager();
  auto h = GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, false, nullptr, "");
  h->Pause();
  Frames(8, 0.125f);
  h->Resume();
  EXPECT_TRUE(h->elements->isPlaying());
  // The pause came before any frame, so all of the 0.5 s is left: three frames leave 0.125 s and
  // the fourth ends it.
  Frames(3, 0.125f);
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 0u);
  Frames(1, 0.125f);
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 1u);
}

TEST_F(GlobalSoundEmmiterTest, ALoopingManagedSoundPlaysUntilAborted) {
  Manager();
  auto h = GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, true, nullptr, "");
  Frames(600);
  EXPECT_TRUE(h->elements->isPlaying());
  h->Abort();
  // Abort only marks the handle; the source stops and goes back during the next frame.
  Frames(1);
  EXPECT_FALSE(h->elements->isPlaying());
  EXPECT_EQ(Manager().IdleCount("PositionedEffect"), 1u);
}

TEST_F(GlobalSoundEmmiterTest, ANewSoundForASpeakerStopsTheOldOneAtTheNextFrame) {
  Manager();
  auto first = GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, true, nullptr, "hero");
  auto other = GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, true, nullptr, "friend");
  auto second = GlobalSoundEmmiter::PlaySound(&play, &effect, {}, 1, true, nullptr, "hero");
  // The old sound is marked at once but still plays until a frame runs, so for that moment both
  // sounds of "hero" exist while the speaker entry already names the new one.
  EXPECT_TRUE(first->abort);
  EXPECT_EQ(Manager().Speaking("hero"), second);
  Frames(1);
  EXPECT_FALSE(first->elements->isPlaying());
  EXPECT_EQ(Manager().Speaking("hero"), second);  // the old release finds no entry of its own
  EXPECT_EQ(Manager().Speaking("friend"), other);
  EXPECT_TRUE(other->elements->isPlaying());
  EXPECT_TRUE(second->elements->isPlaying());

  second->Abort();
  Frames(1);
  // Here the released handle is the one the entry names, so the entry goes; other speakers keep
  // theirs.
  EXPECT_EQ(Manager().Speaking("hero"), nullptr);
  EXPECT_EQ(Manager().Speaking("friend"), other);
}

TEST_F(GlobalSoundEmmiterTest, APoolIsKeyedByTheTemplateNameEvenWhenTheAuthoredNameDiffers) {
  Manager();
  DataEnum_SourceBank renamed = effect;
  renamed.trigger = "Effects";  // authored under another name; the index still points at the template
  auto warmUp = GlobalSoundEmmiter::PlaySound(&play, &renamed, {}, 1, nullptr, false, nullptr, nullptr);
  Frames(31);
  // Read after the first sound has come back, so the count covers any source that sound needed.
  int made = SourcePool::sourcesMade();
  for (int i = 0; i < 10; ++i) {
    GlobalSoundEmmiter::PlaySound(&play, &renamed, {}, 1, nullptr, false, nullptr, nullptr);
    Frames(31);
  }
  // If sources were taken under "Effects" but returned under "PositionedEffect", the stack asked
  // for would stay empty and each of the ten sounds would make a new source.
  EXPECT_EQ(SourcePool::sourcesMade(), made);
  (void)warmUp;
}

}  // namespace
