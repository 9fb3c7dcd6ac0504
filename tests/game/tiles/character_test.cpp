// The cast as the walk uses it: facing, reset, sync points, following.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/tiles/character.h"
#include "game/tiles/ground.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::Character;
using bm::CharacterZunka;
using engine::Vector3;

// Spawned characters are checked for facing, destination and the sync flag, and a sprite prop for
// its list of covering pieces. SetUp registers the templates after the base set-up, and Spawn
// clones one of them for each test. Facing and animation results are read after Frames has run,
// while destinations and resets take effect within the call itself. The prop test builds its
// objects directly and uses no template.
class Cast : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTemplates();
  }
  Character* Spawn(const char* path) {
    engine::GameObject* t = engine::Resources::LoadTemplate(path);
    return engine::Instantiate(*t->GetComponent<Character>());
  }
};

TEST_F(Cast, ACharacterTurnsToTheWayItWalksAndStandingStillChangesNothing) {
  Character* c = Spawn("SecondaryCharacters/Ecureuil");
  Frames(1);
  EXPECT_TRUE(c->faceRight());
  c->transform().SetPosition({-1, 0, 0});
  Frames(1);
  EXPECT_FALSE(c->faceRight()) << "walking west";
  Frames(3);
  EXPECT_FALSE(c->faceRight()) << "standing still";
  c->transform().SetPosition({0, 0, 0});
  Frames(1);
  EXPECT_TRUE(c->faceRight()) << "east again";
  // Walking west first leaves the character facing left, so the check after Reset shows that Reset
  // itself turned it.
  c->transform().SetPosition({-3, 0, 0});
  Frames(1);
  c->initialPosition = {5, 0, 5};
  c->Reset();
  EXPECT_TRUE(c->faceRight()) << "every attempt starts facing right";
  EXPECT_TRUE(engine::Approximately(c->transform().position(), c->initialPosition));
}

TEST_F(Cast, SettingTheDestinationMovesOnlyAFollowingCharacter) {
  Character* c = Spawn("SecondaryCharacters/Ecureuil");
  c->isFollowing = false;
  c->SetDestination({2, 0, 3});
  EXPECT_TRUE(engine::Approximately(c->transform().position(), Vector3(0, 0, 0)));
  EXPECT_TRUE(engine::Approximately(c->destination(), Vector3(2, 0, 3)));
  c->isFollowing = true;
  c->SetDestination({1, 0, 1});
  EXPECT_TRUE(engine::Approximately(c->transform().position(), Vector3(1, 0, 1)));
}

TEST_F(Cast, TheHerosSyncPointAnswersOnceAndIsReachedFromItsAnimation) {
  auto* hero = static_cast<CharacterZunka*>(Spawn(bm::PuzzleManager::HERO_TEMPLATE));
  EXPECT_FALSE(hero->WaitForAnimationSync());
  hero->SetTrigger("PickUp");
  int syncs = 0;
  // Polling once a frame shows that the wait consumes the sync: a flag that stayed set would be
  // counted again on later frames.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    if (hero->WaitForAnimationSync()) ++syncs;
  }
  EXPECT_EQ(syncs, 1);
  ASSERT_TRUE(hero->anchor);
  EXPECT_EQ(hero->anchor->name, "Anchor");
  // Raises a sync by hand and leaves it unread, so that Reset has something to forget.
  hero->AnimationSync();
  hero->Reset();
  EXPECT_FALSE(hero->WaitForAnimationSync()) << "a reset forgets a pending sync";
}

TEST(SpriteFx, APropCoveredByTwoPiecesStaysHiddenUntilBothGoAndFlatPropsNeverHide) {
  bm::tile::Ground a, b;
  a.SetCoordonate(1, 1);
  b.SetCoordonate(2, 1);
  bm::tile::SpriteFx upright;
  upright.useDependancie = true;
  upright.AddDependancie(a);
  upright.AddDependancie(b);
  // Adding the same piece again leaves two entries, so one removal is enough to let go of it.
  upright.AddDependancie(a);
  EXPECT_EQ(upright.dependancies.size(), 2u);
  upright.RemoveDependancie(a);
  EXPECT_EQ(upright.dependancies.size(), 1u);
  upright.RemoveDependancie(b);
  EXPECT_TRUE(upright.dependancies.empty());
  bm::tile::SpriteFx flat;
  flat.useDependancie = false;
  flat.AddDependancie(a);
  EXPECT_TRUE(flat.dependancies.empty());
}

}  // namespace
