// The cast on the content's own figures: facing the way they move, dressing from the
// costume choice, the animation hooks, and sounds that play once per attempt.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/tiles/character.h"
#include "game/tiles/templates/cast_templates.h"
#include "game/tiles/world_settings.h"
#include "tests/game/progress/save_fixture.h"
#include "tests/toolkit/support/audio_fixture.h"

namespace progresstest {
namespace {

using bd::EPart;
using vardeno::brookmere::Character;
using vardeno::brookmere::CharacterZunka;
using vardeno::brookmere::EArms;
using Player = bd::CostumeSettings::PlayerSettings;
namespace parts = vardeno::brookmere::content::zunka_parts;

// Walks a path such as "A/B" one level at a time: the first round looks for "A" among the root's
// children, the second for "B" below it. An empty path gives the root itself, and a name that is
// not found ends the walk with nullptr.
engine::GameObject* Child(engine::GameObject& root, std::string_view path) {
  engine::GameObject* at = &root;
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    engine::GameObject* next = nullptr;
    // The loop does not stop at a match, so among children of the same name the last one wins.
    for (auto& ch : at->children())
      if (ch->name == path.substr(0, slash)) next = ch.get();
    at = next;
    // The last segment has no slash and needs its own case: npos + 1 wraps to 0, so substr would
    // return the same segment and the walk would search for it again one level down.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

// Gives nullptr both when the path leads nowhere and when the object there has no sprite renderer.
engine::SpriteRenderer* Slot(engine::GameObject& root, std::string_view path) {
  engine::GameObject* g = Child(root, path);
  return g ? g->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Turns the state of a slot into one word that a test can compare. The order matters: a
// switched-off object answers "hidden" even if it still holds a sprite, and "empty" means switched
// on without one. Only the object's own switch is read, not its parents'.
std::string Shown(engine::GameObject& root, std::string_view path) {
  engine::SpriteRenderer* r = Slot(root, path);
  if (!r) return "no slot";
  if (!r->gameObject().activeSelf()) return "hidden";
  return r->sprite ? r->sprite->name : "empty";
}

class CharacterTest : public testsupport::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    vardeno::brookmere::content::RegisterCastTemplates();
    // The order fixes the numbers used throughout these tests: default is 0, pirate 1, explorer 2
    // and wizard 3.
    MakeCostumes({"default", "pirate", "explorer", "wizard"});
  }
  // Only writes the saved choice. A figure that already exists keeps its old dress until SuitUp or
  // SuitAllUp is called.
  static void Wear(int head, int body, int legs) { Player::panoplieSaved = {head, body, legs}; }
  static CharacterZunka* Hero() {
    engine::GameObject* g = engine::Instantiate(*engine::Resources::LoadTemplate("Characters/Zunka"));
    return g->GetComponent<CharacterZunka>();
  }
  static Character* Friend() {
    engine::GameObject* g = engine::Instantiate(*engine::Resources::LoadTemplate("SecondaryCharacters/Ecureuil"));
    return g->GetComponent<Character>();
  }
  // Reads the template itself and not an instance, so it returns the figure's own drawing as it is
  // before any costume is put on.
  static std::shared_ptr<engine::Sprite> TemplateSprite(std::string_view path) {
    return Slot(*engine::Resources::LoadTemplate("Characters/Zunka"), path)->sprite;
  }
  // Counts across the whole scene, and a source must both hold this clip and still be playing, so
  // sources that have finished drop out.
  static int SourcesPlaying(engine::AudioClip* clip) {
    int n = 0;
    for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>())
      if (s->clip.Get() == clip && s->isPlaying()) ++n;
    return n;
  }
};

TEST_F(CharacterTest, ACharacterFacesTheWayItWalksAndKeepsItsFacingWhenStill) {
  Character* c = Friend();
  Frames(1);
  ASSERT_TRUE(c->faceRight());
  // The pairs give an x and the facing expected after one frame. Going from 0.2 to 0.2 is no
  // movement and keeps the facing, just as the repeated -0.3 keeps the figure turned left although
  // it stands still.
  const std::pair<float, bool> steps[] = {{-0.1f, false}, {-0.3f, false}, {-0.3f, false}, {0.2f, true}, {0.2f, true}, {0.5f, true}};
  for (auto [x, right] : steps) {
    c->transform().SetPosition({x, 0, 0});
    Frames(1);
    EXPECT_EQ(c->faceRight(), right) << "at x " << x;
  }
  EXPECT_GT(c->transform().localScale().x, 0);
}

TEST_F(CharacterTest, EveryAttemptStartsFacingRightAtTheStart) {
  CharacterZunka* hero = Hero();
  Character* follower = Friend();
  hero->initialPosition = {2, 0, 1};
  follower->initialPosition = {1, 0, 1};
  Frames(1);
  // The cast gives both list entries the type Character*; without it the list would mix two
  // pointer types and not compile.
  for (Character* c : {static_cast<Character*>(hero), follower}) {
    // Walking to the negative side first turns the figure left, so that Reset has a facing to
    // undo. The two checks after Reset run before another frame, so it must take effect at once.
    c->transform().SetPosition({-3, 0, 0});
    Frames(1);
    ASSERT_FALSE(c->faceRight());
    c->Reset();
    EXPECT_TRUE(c->faceRight());
    EXPECT_EQ(c->transform().position(), c->initialPosition);
    Frames(1);
    EXPECT_TRUE(c->faceRight()) << "the reset is not taken for a walk";
  }
}

TEST_F(CharacterTest, TheLandingSoundPlaysOncePerAttempt) {
  engine::AudioClip* landing = engine::AudioClip::Load("sounds/landing");
  ASSERT_NE(landing, nullptr);
  // These settings carry nothing but the landing clip and are made current so that the character
  // finds it.
  auto* world = engine::Resources::CreateInstance<bd::WorldSettings>();
  world->audioClipLanding = "sounds/landing";
  bd::WorldSettings::SetCurrent(world);
  engine::GameObject* g = engine::GameObject::Create("Friend");
  g->AddComponent<vardeno::tools::SoundEmitter>();
  auto* c = g->AddComponent<Character>();

  c->PlayLanding();
  c->PlayLanding();
  EXPECT_EQ(SourcesPlaying(landing), 1);
  c->Reset();
  c->PlayLanding();
  // No frame passes between the calls, so the sound of the first attempt is still playing and the
  // second adds to it. Reset lifts the once-only limit but does not stop what is already heard.
  EXPECT_EQ(SourcesPlaying(landing), 2);
  // The current settings are shared state that would outlast this test body, so they are cleared
  // again.
  bd::WorldSettings::SetCurrent(nullptr);
}

TEST_F(CharacterTest, ASoundByNameAlsoPlaysOncePerAttemptAndEachNameCounts) {
  engine::GameObject* g = engine::GameObject::Create("Friend");
  auto* emitter = g->AddComponent<vardeno::tools::SoundEmitter>();
  vardeno::tools::PlayAudio hop, squeak;
  // Two spellings are in play: "Hop" is the name the character asks for, while "hop" is the clip's
  // name inside the bank.
  hop._name = "Hop";
  squeak._name = "Squeak";
  auto* clips = Clips({Clip("hop", 0.5f), Clip("squeak", 0.5f)});
  auto* sources = Sources({"AudioPools/PositionedEffect"});
  hop.play = vardeno::tools::DataEnum_ClipBank(clips, "hop");
  squeak.play = vardeno::tools::DataEnum_ClipBank(clips, "squeak");
  hop.with = squeak.with = vardeno::tools::DataEnum_SourceBank(sources, "PositionedEffect");
  emitter->resource = {hop, squeak};
  auto* c = g->AddComponent<Character>();

  engine::MessageArgs args;
  args.stringParameter = "Hop";
  // The message and the direct call share one limit. Hop by message, Hop again and Squeak make
  // three requests but only two containers.
  g->SendMessage("PlayAudioOnceByName", args);
  c->PlayAudioOnceByName("Hop");
  c->PlayAudioOnceByName("Squeak");
  EXPECT_EQ(emitter->containers.size(), 2u);
  c->Reset();
  c->PlayAudioOnceByName("Hop");
  EXPECT_EQ(emitter->containers.size(), 3u);
}

TEST_F(CharacterTest, FollowersWearTheSetsHatOnlyWhileTheHeroWearsTheWholeSet) {
  Wear(2, 2, 2);
  // Both friends are checked without a frame or a call to SuitAllUp in between, so creating them
  // must already dress them.
  Character* a = Friend();
  Character* b = Friend();
  EXPECT_EQ(Shown(a->gameObject(), vardeno::brookmere::content::FRIEND_HAT), "explorer/Follower");
  EXPECT_EQ(Shown(b->gameObject(), vardeno::brookmere::content::FRIEND_HAT), "explorer/Follower");

  // The first three choices each have one piece from another set. The last two agree in all three
  // pieces but name no set: -1 means nothing chosen, and 4 is past the last index, 3.
  const std::array<int32_t, 3> broken[] = {{1, 2, 2}, {2, 3, 2}, {2, 2, 0}, {-1, -1, -1}, {4, 4, 4}};
  for (const auto& dress : broken) {
    Player::panoplieSaved = dress;
    // One static call has to reach every friend in the scene, which is why two of them are
    // checked.
    Character::SuitAllUp();
    EXPECT_EQ(Shown(a->gameObject(), vardeno::brookmere::content::FRIEND_HAT), "hidden");
    EXPECT_EQ(Shown(b->gameObject(), vardeno::brookmere::content::FRIEND_HAT), "hidden");
  }
  Wear(3, 3, 3);
  Character::SuitAllUp();
  EXPECT_EQ(Shown(b->gameObject(), vardeno::brookmere::content::FRIEND_HAT), "wizard/Follower");
}

TEST_F(CharacterTest, TheHeroWearsTheChosenPiecesInEverySlot) {
  // Each part comes from a different set, so a slot that reads the wrong part shows up by its
  // name. The arms must follow the body, and the legs and trousers the legs choice.
  Wear(1, 3, 2);
  CharacterZunka* hero = Hero();
  Frames(1);
  engine::GameObject& g = hero->gameObject();
  EXPECT_EQ(Shown(g, parts::HAT), "pirate/Head");
  // The test sets use the length of their name as hat angle, and "pirate" has six letters.
  EXPECT_NEAR(Child(g, parts::HAT)->transform().localEulerAngles().z, 6.0f, 1e-3f);
  EXPECT_EQ(Shown(g, parts::CHEST), "wizard/Chest0");
  EXPECT_EQ(Shown(g, parts::ARM_LEFT), "wizard/ArmLeft");
  EXPECT_EQ(Shown(g, parts::ARM_RIGHT), "wizard/ArmRight");
  EXPECT_EQ(Shown(g, parts::PANT_FULL), "explorer/PantsFull0");
  EXPECT_EQ(Shown(g, parts::LEG_LEFT), "explorer/Leg");
  EXPECT_EQ(Shown(g, parts::LEG_RIGHT), "explorer/Leg");
  EXPECT_EQ(Shown(g, parts::PANT), "explorer/Pant");
}

TEST_F(CharacterTest, WithoutABodyPieceTheHeroShowsHisOwnArmsAndNoChest) {
  std::shared_ptr<engine::Sprite> bareLeft = TemplateSprite(parts::ARM_LEFT);
  std::shared_ptr<engine::Sprite> bareRight = TemplateSprite(parts::ARM_RIGHT);
  ASSERT_NE(bareLeft, nullptr) << "the figure's arm drawing is not rendered";
  Wear(1, 1, 1);
  CharacterZunka* hero = Hero();
  Frames(1);
  // Makes sure the arms really wear a costume first; otherwise the return to the bare drawings
  // would prove nothing.
  ASSERT_EQ(Shown(hero->gameObject(), parts::ARM_LEFT), "pirate/ArmLeft");

  Wear(1, -1, 1);
  hero->SuitUp();
  EXPECT_EQ(Slot(hero->gameObject(), parts::ARM_LEFT)->sprite, bareLeft);
  EXPECT_EQ(Slot(hero->gameObject(), parts::ARM_RIGHT)->sprite, bareRight);
  EXPECT_EQ(Shown(hero->gameObject(), parts::CHEST), "hidden");
  // Shown answers "hidden" before it looks at the sprite, so whether the drawing was also removed
  // needs its own check.
  EXPECT_EQ(Slot(hero->gameObject(), parts::CHEST)->sprite, nullptr);
  // The chest frames of the animations now come from the first set.
  hero->SwapChestSprite(1);
  EXPECT_EQ(Slot(hero->gameObject(), parts::CHEST)->sprite->name, "default/Chest1");
}

TEST_F(CharacterTest, WithoutAHeadOrLegsPieceTheHatGoesAndTheLegsStayAsTheyAre) {
  Wear(3, 3, 3);
  CharacterZunka* hero = Hero();
  Frames(1);
  Wear(-1, 3, -1);
  hero->SuitUp();
  engine::GameObject& g = hero->gameObject();
  EXPECT_EQ(Shown(g, parts::HAT), "hidden");
  EXPECT_EQ(Slot(g, parts::HAT)->sprite, nullptr);
  // "empty" means the slot stays switched on and only loses its drawing, unlike the hat, which is
  // also hidden. The separate legs and short trousers keep the wizard's drawings.
  EXPECT_EQ(Shown(g, parts::PANT_FULL), "empty");
  EXPECT_EQ(Shown(g, parts::LEG_LEFT), "wizard/Leg");
  EXPECT_EQ(Shown(g, parts::PANT), "wizard/Pant");
  hero->SwapLegSprite(1);
  // Without a legs set a frame change draws nothing, whereas the chest falls back to the first
  // set.
  EXPECT_EQ(Shown(g, parts::PANT_FULL), "empty");
}

TEST_F(CharacterTest, AnimationsSwapTheChestTrousersAndArmsFrameByFrame) {
  Wear(0, 2, 3);
  CharacterZunka* hero = Hero();
  Frames(1);
  engine::GameObject& g = hero->gameObject();
  engine::MessageArgs frame;
  frame.intParameter = 1;
  g.SendMessage("SwapChestSprite", frame);
  g.SendMessage("SwapLegSprite", frame);
  EXPECT_EQ(Shown(g, parts::CHEST), "explorer/Chest1");
  EXPECT_EQ(Shown(g, parts::PANT_FULL), "wizard/PantsFull1");
  // The set has no drawing number 7, so the slot keeps the one it last showed.
  frame.intParameter = 7;
  g.SendMessage("SwapChestSprite", frame);
  EXPECT_EQ(Shown(g, parts::CHEST), "explorer/Chest1");

  // A frame past the drawings is remembered and picked up when a set has it.
  hero->SwapChestSprite(1);
  Wear(0, 3, 3);
  hero->SuitUp();
  // SuitUp draws the new set at the frame last asked for, which is 1, and does not go back to
  // Chest0.
  EXPECT_EQ(Shown(g, parts::CHEST), "wizard/Chest1");

  engine::MessageArgs left;
  left.intParameter = static_cast<int>(EArms::Left);
  g.SendMessage("SwapArmRightSprite", left);
  // An arm slot can show the drawing of the other arm. It comes from the current body set, by now
  // the wizard's.
  EXPECT_EQ(Shown(g, parts::ARM_RIGHT), "wizard/ArmLeft");
  hero->SwapArmLeftSprite(EArms::Right);
  EXPECT_EQ(Shown(g, parts::ARM_LEFT), "wizard/ArmRight");
}

TEST_F(CharacterTest, ADisabledHeroKeepsHisDress) {
  Wear(1, 1, 1);
  CharacterZunka* hero = Hero();
  Frames(1);
  // The hero is disabled only after he has put on the pirate set, so any later change would be
  // visible against it.
  hero->SetEnabled(false);
  Wear(2, 2, 2);
  hero->SuitUp();
  hero->SwapChestSprite(1);
  hero->SwapArmRightSprite(EArms::Left);
  engine::GameObject& g = hero->gameObject();
  EXPECT_EQ(Shown(g, parts::HAT), "pirate/Head");
  // Chest0 proves two things at once: neither the explorer set nor frame 1 was taken over.
  EXPECT_EQ(Shown(g, parts::CHEST), "pirate/Chest0");
  EXPECT_EQ(Shown(g, parts::ARM_RIGHT), "pirate/ArmRight");
}

TEST_F(CharacterTest, TheSyncPointAnswersOnce) {
  CharacterZunka* hero = Hero();
  EXPECT_FALSE(hero->WaitForAnimationSync());
  hero->gameObject().SendMessage("AnimationSync");
  // Reading the signal also clears it, so a second question gets false until the animation signals
  // again.
  EXPECT_TRUE(hero->WaitForAnimationSync());
  EXPECT_FALSE(hero->WaitForAnimationSync());
  hero->AnimationSync();
  // A signal nobody has asked for yet must not carry over into the next attempt.
  hero->Reset();
  EXPECT_FALSE(hero->WaitForAnimationSync());
}

}  // namespace
}  // namespace progresstest
