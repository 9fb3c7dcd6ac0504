// The hero and the squirrel as the walk drives them: their controllers hold the triggers and
// the bool the tiles set, the hero's pick-up and throw reach their sync point once, and every
// part and picture the clips name exists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/ambient_while_idle.h"
#include "game/tiles/character.h"
#include "game/tiles/templates/art_sprites.h"
#include "game/tiles/templates/cast_templates.h"
#include "game/tiles/templates/content_templates.h"
#include "tests/support/engine_test.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::EAnimatorControllerParameterType;
using engine::GameObject;
using vardeno::brookmere::Character;
using vardeno::brookmere::CharacterZunka;

// Follows a path such as "Visual/Body/Anchor" from the root, one child name for each part between
// slashes, and gives null as soon as a part is missing or when the root is null. The root's own
// name is not part of the path, and an empty path looks for a child with an empty name; it does
// not give the root. Among children of the same name the last one wins.
GameObject* Find(GameObject* root, const std::string& path) {
  GameObject* g = root;
  size_t start = 0;
  while (g && start <= path.size()) {
    size_t end = path.find('/', start);
    std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    GameObject* next = nullptr;
    for (auto& c : g->children())
      if (c->name == name) next = c.get();
    g = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return g;
}

class CastContentTest : public testsupport::EngineTest {
 protected:
  // The tests load their figures by path, so the templates have to be registered before a test
  // body runs.
  void SetUp() override {
    EngineTest::SetUp();
    vardeno::brookmere::content::RegisterContentTemplates();
  }
  // Gives an active copy, so what a test does to the figure is not done to the template object
  // itself. A gtest ASSERT cannot be used in a function that returns a value, so a missing
  // template is recorded as a failure and null is returned; callers must check for it.
  GameObject* Spawn(const char* templatePath) {
    GameObject* t = engine::Resources::LoadTemplate(templatePath);
    EXPECT_NE(t, nullptr) << templatePath;
    if (!t) return nullptr;
    GameObject* g = engine::Instantiate(*t);
    g->SetActive(true);
    return g;
  }
};

TEST_F(CastContentTest, ControllersHoldTheCastParametersAndStates) {
  for (const char* path : {"Characters/Zunka_Controller", "Characters/Ecureuil_Controller"}) {
    auto* c = engine::Resources::Load<AnimatorController>(path);
    ASSERT_NE(c, nullptr) << path;
    for (const char* trigger : {"Idle", "Run", "Win", "Sad", "PickUp", "Throw", "Fly", "Landing"}) {
      // An index, negative when the parameter is missing. The check has to stop the test, as the
      // index is used on the next line.
      int i = c->FindParameter(trigger);
      ASSERT_GE(i, 0) << path << " lacks " << trigger;
      EXPECT_EQ(c->parameters[i].type, EAnimatorControllerParameterType::Trigger) << trigger;
    }
    // A bool and not a trigger, because carrying lasts through changes between standing and
    // running until it is cleared.
    int carry = c->FindParameter("Carry");
    ASSERT_GE(carry, 0) << path;
    EXPECT_EQ(c->parameters[carry].type, EAnimatorControllerParameterType::Bool);
    // IdleCarry and RunCarry have no trigger of their own: they are reached through Idle and Run
    // while Carry is set.
    for (const char* state : {"Idle", "IdleCarry", "Run", "RunCarry", "Win", "Sad", "PickUp", "Throw", "Fly", "Landing"})
      EXPECT_GE(c->FindState(0, state), 0) << path << " lacks state " << state;
  }
}

TEST_F(CastContentTest, EveryPartAndPictureTheClipsNameExists) {
  const struct {
    const char* figure;
    const char* controller;
  } cast[] = {{"Characters/Zunka", "Characters/Zunka_Controller"},
              {"SecondaryCharacters/Ecureuil", "Characters/Ecureuil_Controller"}};
  for (const auto& c : cast) {
    // The template itself is enough here, since the test only looks parts up and runs no frames.
    GameObject* figure = engine::Resources::LoadTemplate(c.figure);
    ASSERT_NE(figure, nullptr) << c.figure;
    auto* controller = engine::Resources::Load<AnimatorController>(c.controller);
    ASSERT_NE(controller, nullptr);
    for (engine::AnimationClip* clip : controller->animationClips())
      for (const auto& channel : clip->channels) {
        // Channel paths start below the figure's root, so they are looked up in the figure this
        // controller is paired with above.
        GameObject* part = Find(figure, channel.path);
        ASSERT_NE(part, nullptr) << c.figure << " has no part " << channel.path;
        // Only sprite channels name pictures in their keys; for the others it is enough that the
        // part exists.
        if (channel.property != engine::EClipProperty::Sprite) continue;
        for (const auto& key : channel.discreteKeys)
          EXPECT_NE(vardeno::brookmere::art::GetSprite(key.sprite), nullptr) << key.sprite;
      }
  }
}

TEST_F(CastContentTest, TheHeroCarriesTheCostumeSlotsAndAnchors) {
  GameObject* hero = engine::Resources::LoadTemplate("Characters/Zunka");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name, "Zunka");
  EXPECT_NE(hero->GetComponent<CharacterZunka>(), nullptr);
  EXPECT_NE(hero->GetComponent<Animator>(), nullptr);
  namespace slots = vardeno::brookmere::content::zunka_parts;
  // The slot constants are paths below the hero, so a renamed or moved part shows up here as a
  // missing slot.
  for (const char* slot : {slots::HAT, slots::CHEST, slots::ARM_RIGHT, slots::ARM_LEFT, slots::LEG_RIGHT, slots::LEG_LEFT,
                           slots::PANT, slots::PANT_FULL}) {
    GameObject* g = Find(hero, slot);
    ASSERT_NE(g, nullptr) << slot;
    EXPECT_NE(g->GetComponent<engine::SpriteRenderer>(), nullptr) << slot;
  }
  EXPECT_NE(Find(hero, "Visual/Body/Anchor"), nullptr);
  // The hero's gift anchor hangs directly from the root, while the squirrel's sits under
  // Visual/Body.
  EXPECT_NE(Find(hero, "GiftAnchor"), nullptr);

  GameObject* squirrel = engine::Resources::LoadTemplate("SecondaryCharacters/Ecureuil");
  ASSERT_NE(squirrel, nullptr);
  EXPECT_EQ(squirrel->name, "Ecureuil");
  EXPECT_NE(squirrel->GetComponent<Character>(), nullptr);
  EXPECT_NE(Find(squirrel, vardeno::brookmere::content::FRIEND_HAT), nullptr);
  EXPECT_NE(Find(squirrel, "Visual/Body/GiftAnchor"), nullptr);
}

// What the key and door routines wait for: the sync point of the hero's animation, once.
TEST_F(CastContentTest, PickUpAndThrowReachTheirSyncPointOnceAndReturnToIdle) {
  GameObject* hero = Spawn("Characters/Zunka");
  ASSERT_NE(hero, nullptr);
  auto* zunka = hero->GetComponent<CharacterZunka>();
  auto* animator = hero->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // Lets the animator enter its starting state before it is looked at.
  Frames(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  for (const char* trigger : {"PickUp", "Throw"}) {
    // No sync may be pending before the trigger. On the second turn this also shows that PickUp
    // left nothing behind for Throw to count.
    EXPECT_FALSE(zunka->WaitForAnimationSync());
    animator->SetTrigger(trigger);
    int frames = 0, syncs = 0;
    while (frames < 120) {
      Frames(1);
      ++frames;
      if (zunka->WaitForAnimationSync()) ++syncs;
      // Being in Idle is not enough to stop: the figure may still be there just after the trigger.
      // The sync must have been seen and the blend back to Idle must be over.
      if (syncs && animator->GetCurrentAnimatorStateInfo(0).IsName("Idle") && !animator->IsInTransition(0)) break;
    }
    EXPECT_EQ(syncs, 1) << trigger;
    // If the figure never comes back to Idle, the loop runs its full 120 frames and this fails.
    EXPECT_LT(frames, 70) << trigger << " should be back to Idle within its length";
  }
}

TEST_F(CastContentTest, CarryTurnsIdleAndRunIntoTheirCarryingPoses) {
  GameObject* hero = Spawn("Characters/Zunka");
  ASSERT_NE(hero, nullptr);
  auto* animator = hero->GetComponent<Animator>();
  Frames(2);
  animator->SetBool("Carry", true);
  Frames(20);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("IdleCarry"));
  // Carry is still set, so the same trigger that gives Run must now give RunCarry.
  animator->SetTrigger("Run");
  Frames(20);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("RunCarry"));
  // No trigger follows: clearing the bool alone has to bring the running hero back to the plain
  // Run.
  animator->SetBool("Carry", false);
  Frames(20);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  // Setting "Run" again while running does not restart the cycle.
  float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  animator->SetTrigger("Run");
  Frames(1);
  // A restart would put the time back near zero, so a value that has grown shows that the cycle
  // went on.
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

TEST_F(CastContentTest, TheFriendFliesAndLandsBackToIdle) {
  GameObject* squirrel = Spawn("SecondaryCharacters/Ecureuil");
  ASSERT_NE(squirrel, nullptr);
  auto* animator = squirrel->GetComponent<Animator>();
  Frames(2);
  animator->SetTrigger("Win");
  Frames(10);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Win"));
  // Sent while the squirrel is still in Win, so Fly must be reachable without going through Idle
  // first.
  animator->SetTrigger("Fly");
  Frames(10);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fly"));
  animator->SetTrigger("Landing");
  // No further trigger is sent: Landing has to play out and lead to Idle by itself.
  Frames(60);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

}  // namespace

namespace {

// A friend standing on something that breathes too (a menu island): when the island settles
// into its idle loop, the friend running on it still shows at once.
TEST_F(CastContentTest, AFriendBusyOnAnIdleFigureIsNotTakenForScenery) {
  GameObject* hero = Spawn("Characters/Zunka");
  GameObject* friend_ = Spawn("SecondaryCharacters/Ecureuil");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(friend_, nullptr);
  ASSERT_NE(hero->GetComponent<vardeno::brookmere::AmbientWhileIdle>(), nullptr);
  ASSERT_NE(friend_->GetComponent<vardeno::brookmere::AmbientWhileIdle>(), nullptr);
  // The friend is now part of the hero's hierarchy, which is the case under test: marking the hero
  // as ambient must not reach down to a friend that is busy.
  friend_->transform().SetParent(&hero->transform(), false);
  // One renderer answers for the whole figure, and a figure without a renderer counts as not
  // ambient.
  auto ambient = [](GameObject* g) {
    auto* r = g->GetComponentInChildren<engine::SpriteRenderer>();
    return r && r->ambient;
  };
  Frames(30);
  EXPECT_TRUE(ambient(hero));
  EXPECT_TRUE(ambient(friend_)) << "both idle";

  friend_->GetComponent<Animator>()->SetTrigger("Run");
  for (int i = 0; i < 20; ++i) {  // the hero walks a little, then stands still again
    // A small move in each of the 20 frames, 0.2 units in all, keeps the hero from counting as
    // still, so it has to settle again afterwards.
    hero->transform().Translate(engine::Vector3(0.01f, 0, 0));
    Frames(1);
  }
  EXPECT_FALSE(ambient(friend_));
  // The hero settles again within these frames while the friend is still running, the moment at
  // which the friend could be marked by mistake.
  Frames(10);
  EXPECT_TRUE(ambient(hero)) << "the hero breathes again";
  EXPECT_FALSE(ambient(friend_)) << "the friend still runs";
}

}  // namespace
