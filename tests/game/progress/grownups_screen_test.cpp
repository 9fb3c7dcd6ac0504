// The grown-ups' screen played by taps: behind the gate, delete progress with a confirmation,
// the language, the volumes, reduced motion and the switch for outward links.
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/mixer.h"
#include "game/progress/grownups_screen.h"
#include "game/progress/player_save.h"
#include "tests/toolkit/grownups/grownups_fixture.h"
#include "toolkit/framework/reduced_motion.h"
#include "toolkit/grownups/comfort_settings.h"
#include "toolkit/grownups/outward.h"
#include "toolkit/localisation/translation.h"

using namespace vardeno::tools;
using vardeno::brookmere::GrownUpsScreen;
namespace bd = vardeno::brookmere::data;

namespace {

class GrownUpsScreenTest : public testsupport::GrownupsTest {
 protected:
  // Opens the screen and answers the gate with a grown-up's year. The single frame in between lets
  // the gate come up before the year is typed into it.
  GrownUpsScreen* OpenPassed() {
    GrownUpsScreen::Open();
    Frames(1);
    TypeYear(ParentalCheckManager::Instance(), "1984");
    Settle();
    return GrownUpsScreen::Instance();
  }
  // Finds an object by its path below the panel and returns null if there is none, which the
  // callers here do not check: a renamed object in the layout will crash the test.
  static engine::GameObject* Named(GrownUpsScreen* s, const std::string& path) {
    engine::Transform* t = s->panel->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
};

TEST_F(GrownUpsScreenTest, TheScreenOpensOnlyAfterAPassedGate) {
  // Open by itself brings up just the gate, so the screen must still be hidden.
  GrownUpsScreen::Open();
  Frames(1);
  EXPECT_FALSE(GrownUpsScreen::Instance()->IsShown());
  // Escape here dismisses the gate without an answer, which must not count as passing it. Further
  // down the same key closes the open screen.
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_FALSE(GrownUpsScreen::Instance()->IsShown());
  GrownUpsScreen* screen = OpenPassed();
  EXPECT_TRUE(screen->IsShown());
  PressKey(engine::EKeyCode::Escape);
  Settle();
  EXPECT_FALSE(screen->IsShown());
}

TEST_F(GrownUpsScreenTest, DeleteProgressAsksFirstThenStartsAFreshSave) {
  bd::PlayerSave::LoadOrCreat();
  ASSERT_TRUE(bd::PlayerSave::SetLevelStatus(0, 1, bd::EStatus::Complet));
  ASSERT_TRUE(bd::PlayerSave::Exist());
  int deletions = 0;
  // The handler holds a reference to the local counter, so it must be removed before the test
  // ends; otherwise a later deletion would write to a variable that is gone.
  int handler = vardeno::brookmere::UI_InfoHelper::progressDeleted().Add([&] { ++deletions; });
  GrownUpsScreen* screen = OpenPassed();
  Tap(&screen->deleteButton->gameObject());
  EXPECT_TRUE(screen->confirmPanel->activeSelf());
  Tap(&screen->keepProgress->gameObject());
  EXPECT_FALSE(screen->confirmPanel->activeSelf());
  // The answer "keep" must leave the progress as it was, with level 1 still Complet.
  EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 1), bd::EStatus::Complet);
  Tap(&screen->deleteButton->gameObject());
  Tap(&screen->confirmDelete->gameObject());
  EXPECT_FALSE(screen->confirmPanel->activeSelf());
  EXPECT_TRUE(screen->deletedNotice->gameObject().activeSelf());
  EXPECT_EQ(deletions, 1);
  vardeno::brookmere::UI_InfoHelper::progressDeleted().Remove(handler);
  // A fresh save has the first level Available and the others Locked, so these two values together
  // show that the progress was replaced and not merely cleared.
  EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 1), bd::EStatus::Locked);
  EXPECT_EQ(bd::PlayerSave::GetLevelStatus(0, 0), bd::EStatus::Available);
}

TEST_F(GrownUpsScreenTest, AChosenLanguageRelabelsTheScreenAndIsAppliedAtTheNextStart) {
  GrownUpsScreen* screen = OpenPassed();
  engine::Text* title = Named(screen, "Title/Label")->GetComponent<engine::Text>();
  EXPECT_EQ(title->text, "For grown-ups");
  Tap(Named(screen, "Comfort/Language Arabic"));
  EXPECT_EQ(title->text, "للكبار");
  // The choice is stored as soon as it is tapped; there is no separate step to confirm it.
  EXPECT_EQ(engine::Preferences::GetString(ComfortSettings::LANGUAGE_KEY), "Arabic");
  // Read from the right: the screen is mirrored, the back button at the top right.
  auto backX = [&] { return Centre(&screen->buttonsQuit[0]->gameObject()).x; };
  // The limits mirror each other about x = 640: a button left of 280 in English lies right of 1000
  // when the screen is turned around.
  EXPECT_GT(backX(), 1000);
  EXPECT_LT(Centre(Named(screen, "Comfort")).x, 640) << "the settings, at the right in English, are at the left";
  Tap(Named(screen, "Comfort/Language English"));
  EXPECT_LT(backX(), 280);
  EXPECT_EQ(title->text, "For grown-ups");
  Tap(Named(screen, "Comfort/Language Arabic"));
  // The next run: the table is loaded afresh and the stored choice applies.
  engine::Resources::UnloadAll();
  ComfortSettings::ApplyAtStart();
  EXPECT_EQ(TranslationAsset::LoadShipped()->GetActiveLang(), engine::ESystemLanguage::Arabic);
  engine::Resources::UnloadAll();
  // Arabic is still the stored choice at this point, so Japanese can only come from the override,
  // which takes precedence at the start.
  engine::Device::SetLanguageOverride(engine::ESystemLanguage::Japanese);
  ComfortSettings::ApplyAtStart();
  EXPECT_EQ(TranslationAsset::LoadShipped()->GetActiveLang(), engine::ESystemLanguage::Japanese) << "--lang wins";
}

TEST_F(GrownUpsScreenTest, VolumesAreStoredAndSetOnTheirOwnMixerGroups) {
  GrownUpsScreen* screen = OpenPassed();
  engine::Slider* music = screen->volumes[0].Get();
  engine::Rect r = music->GetComponent<engine::RectTransform>()->ScreenRect();
  // A tap a quarter of the way along the slider sets a volume of about 0.25. The tolerance of 0.03
  // allows for the track not filling the rectangle exactly.
  TapAt({r.x + r.width * 0.25f, r.center().y});
  EXPECT_NEAR(ComfortSettings::Volume(EVolume::Music), 0.25f, 0.03f);
  // The fallback of -1 makes a missing key fail the comparison, so the value must really have been
  // stored.
  EXPECT_NEAR(engine::Preferences::GetFloat("volumeMusic", -1), 0.25f, 0.03f);
  EXPECT_FLOAT_EQ(ComfortSettings::Volume(EVolume::Effects), 1.0f);
  ComfortSettings::SetVolume(EVolume::Voices, 0.5f);
  auto* mixer = engine::Resources::Load<engine::AudioMixer>(ComfortSettings::MIXER);
  ASSERT_NE(mixer, nullptr);
  // A search can return several groups, for example "Master/Effects" with "Master/Effects/UI"
  // below it, so the full path is compared. The result -1 means not found, which no real gain in
  // this test equals. The lambda holds the mixer variable by reference and therefore reads the new
  // mixer once it is loaded again below.
  auto gain = [&](const char* path) {
    for (auto* g : mixer->FindMatchingGroups(path))
      if (g->path() == path) return engine::AudioMixerEngine::Instance().GroupUserGain(g->engineGroup());
    return -1.0f;
  };
  EXPECT_NEAR(gain("Master/Music"), 0.25f, 0.03f);
  EXPECT_FLOAT_EQ(gain("Master/Effects"), 1.0f);
  EXPECT_FLOAT_EQ(gain("Master/Voices"), 0.5f);
  EXPECT_FLOAT_EQ(gain("Master/Effects/UI"), 1.0f) << "the interface's clicks are sound effects";
  // A snapshot moves the group's own volume, never the listener's setting.
  mixer->FindSnapshot("Mute")->TransitionTo(0);
  EXPECT_NEAR(gain("Master/Music"), 0.25f, 0.03f);
  // The next run: the stored volumes are set on the mixer loaded afresh.
  engine::AudioMixerEngine::Instance().SetGroupUserGain(mixer->FindMatchingGroups("Voices").front()->engineGroup(), 1);
  engine::Resources::UnloadAll();
  mixer = engine::Resources::Load<engine::AudioMixer>(ComfortSettings::MIXER);
  ComfortSettings::ApplyAtStart();
  EXPECT_FLOAT_EQ(gain("Master/Voices"), 0.5f);
  EXPECT_NEAR(gain("Master/Music"), 0.25f, 0.03f);
}

TEST_F(GrownUpsScreenTest, TheSwitchesTurnReducedMotionOnAndOutwardLinksOff) {
  GrownUpsScreen* screen = OpenPassed();
  Tap(&screen->reducedMotion->gameObject());
  EXPECT_TRUE(ComfortSettings::ReducedMotion());
  EXPECT_TRUE(ReducedMotion::On());
  Tap(&screen->reducedMotion->gameObject());
  EXPECT_FALSE(ReducedMotion::On());
  EXPECT_FALSE(ComfortSettings::ReducedMotion());
  // The third tap leaves reduced motion on in the stored settings, which the restart below depends
  // on.
  Tap(&screen->reducedMotion->gameObject());
  // The next run starts with it.
  ReducedMotion::Set(false);
  // The running flag was just cleared while the stored one is still on, so this call must bring it
  // back.
  ComfortSettings::ApplyAtStart();
  EXPECT_TRUE(ReducedMotion::On());
  Tap(&screen->outwardLinks->gameObject());
  EXPECT_FALSE(Outward::LinksEnabled());
  EXPECT_EQ(screen->outwardLinks->GetComponentInChildren<engine::Text>()->text, "Off");
  // A link on the screen, past its own gate, now opens nothing.
  Tap(Named(screen, "Outward/Website"));
  // The link keeps its gate even when links are switched off; the switch takes effect after the
  // gate is passed.
  TypeYear(ParentalCheckManager::Instance(), "1984");
  Settle();
  EXPECT_TRUE(device()->openedUrls.empty());
  // The same steps with the switch on open one address. This shows that the empty list above was
  // due to the switch and not to a tap that missed the link.
  Tap(&screen->outwardLinks->gameObject());
  Tap(Named(screen, "Outward/Website"));
  TypeYear(ParentalCheckManager::Instance(), "1984");
  Settle();
  EXPECT_EQ(device()->openedUrls.size(), 1u);
}

}  // namespace
