// Walking and judging drawn paths: keys, doors, friends, treasures, the line behind the hero.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "game/tiles/key.h"
#include "game/tiles/key_door_to_world_color.h"
#include "game/tiles/tresor.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using bm::EGameState;
using bm::EGameStatut;
using bm::EKey;
using engine::EKeyCode;
using engine::LogCapture;
using engine::Vector2Int;
using engine::Vector3;

// Log texts that go with the two verdicts. They are compared as text, faces included, so a change
// in the game's wording has to be repeated here.
const char* WIN_LINE = "Win ┏(･o･)┛♪┗ (･o･) ┓";
const char* LOSE_LINE = "Game Over (╯°□°) ╯︵ ┻━┻";

// Levels are drawn in letters: a small letter is a key and its capital the matching door. The
// letter picks the colour pair and the legend entry at the same index picks the shape, so a and A
// take the first entry, b and B the second.
class Walk : public PuzzleTest {
 protected:
  void Play() {
    PressKey(EKeyCode::Space);
    PlayToEnd();
  }
  // Continue stands for no judgement so far, so a test that expects Win or Lose fails plainly
  // instead of reading an empty list. LastCell gives (-1, -1) in the same case.
  EGameStatut LastJudgement() const { return judged.empty() ? EGameStatut::Continue : judged.back().second; }
  Vector2Int LastCell() const { return judged.empty() ? Vector2Int(-1, -1) : judged.back().first; }
};

TEST_F(Walk, AOneStepPathInALevelWithoutDoorsWins) {
  Start({"~~~~", "~S.~", "~~~~"});
  Moves("R");
  // Capturing has to begin before the walk, or the line would be logged unseen.
  LogCapture log;
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Win);
  EXPECT_EQ(LastCell(), Vector2Int(2, 1));
  EXPECT_TRUE(log.Contains(WIN_LINE));
  EXPECT_EQ(pm->gameState(), EGameState::Ending);
  // The hero is placed for the distance walked before the frame's step: within one step of the end.
  Vector3 end = pm->map()->CoordonateToWorldPosition(2, 1) + pm->characterOffset;
  EXPECT_LT(glm::length(pm->zunka->transform().position() - end), bm::PuzzleManager::CHARACTER_SPEED / 60.0f + 1e-4f);
}

TEST_F(Walk, APathThatStopsBeforeTheDoorLosesAtItsLastCellAndKeepsThePath) {
  Start({"~~~~~~", "~S.aA~", "~~~~~~"}, {EKey::Circle});
  // One step ends at (2, 1), short of the key at 3 and the door at 4, so a door is still closed
  // when the path runs out.
  Moves("R");
  LogCapture log;
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Lose);
  EXPECT_EQ(LastCell(), Vector2Int(2, 1));
  EXPECT_TRUE(log.Contains(LOSE_LINE));
  // At 60 frames a second this is 1.5 s, enough to get past the delay.
  Frames(90);  // the 1.2 s before the reset
  EXPECT_EQ(pm->gameState(), EGameState::Idle);
  EXPECT_EQ(PathCells().size(), 2u) << "the drawn path survives a loss";
}

TEST_F(Walk, KeyThenMatchingDoorWinsAndTheKeyLandsInTheDoor) {
  Start({"~~~~~~", "~SaA.~", "~~~~~~"}, {EKey::Star});
  Moves("RRR");
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Win);
  auto* key = dynamic_cast<bm::tile::Key*>(pm->map()->GetTile(2, 1));
  auto* door = dynamic_cast<bm::tile::Door*>(pm->map()->GetTile(3, 1));
  ASSERT_TRUE(key && door && key->keyObject());
  // The key object changes parents: it leaves its own tile and hangs under the door's floor, so it
  // moves with the door from then on.
  EXPECT_EQ(key->keyObject()->transform().parent(), &door->onFloor()->transform());
  EXPECT_FALSE(key->keyObject()->ground->activeSelf()) << "only the coloured plate fills the hole";
  // Each event carries a save of the progress up to its cell; the last one shows that no door is
  // left to open.
  EXPECT_EQ(pm->destinationEvents()[pm->destinationEvents().Count() - 1].save.doorsRemaining, 0);
}

TEST_F(Walk, AnOpenedDoorSinksWithItsSoundAndComesBackOnReset) {
  Start({"~~~~~~", "~SaA.~", "~~~~~~"}, {EKey::Circle});
  auto* door = dynamic_cast<bm::tile::Door*>(pm->map()->GetTile(3, 1));
  ASSERT_TRUE(door && door->onFloor());
  // Measured before the walk, as the reference both for the sinking and for the return.
  const float closed = door->onFloor()->transform().localPosition().y;
  Moves("RRR");
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Win);
  EXPECT_LT(door->onFloor()->transform().localPosition().y, closed - 0.25f) << "the door sank out of the way";
  bool sounded = false;
  for (engine::AudioSource* a : engine::FindObjectsOfType<engine::AudioSource>(true))
    if (a->clip && a->clip->name.find(bm::tile::Door::SOUND_OPEN) != std::string::npos) sounded = true;
  EXPECT_TRUE(sounded) << "the door's opening is heard";
  // A won walk leaves the door open, so the reset is called by hand.
  door->ResetFloor();
  EXPECT_FLOAT_EQ(door->onFloor()->transform().localPosition().y, closed);
}

TEST_F(Walk, ASecondKeyLosesAtItsCellBeforeTheHeroGoesFurther) {
  // The keys lie at 2 and 3 and their doors at 4 and 5. The hero still carries the first key when
  // he reaches the second, so the walk must be lost at 3 although the path goes on to 6.
  Start({"~~~~~~~~", "~SabAB.~", "~~~~~~~~"}, {EKey::Star, EKey::Oval});
  Moves("RRRRR");
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Lose);
  EXPECT_EQ(LastCell(), Vector2Int(3, 1));
  EXPECT_LT(pm->zunka->transform().position().x, 3.5f) << "stopped at the second key";
  // After the reset every key is back on its cell with its base and shadow shown.
  Frames(90);
  for (int x : {2, 3}) {
    auto* key = dynamic_cast<bm::tile::Key*>(pm->map()->GetTile(x, 1));
    ASSERT_TRUE(key && key->keyObject());
    // Being carried changes the key's parent and hides parts of it, so the reset has to restore
    // the parent as well as the two visible parts.
    EXPECT_EQ(key->keyObject()->transform().parent(), &key->groundObject()->transform());
    EXPECT_TRUE(key->keyObject()->shadow->activeSelf());
    EXPECT_TRUE(key->keyObject()->ground->activeSelf());
  }
}

TEST_F(Walk, AKeyOfTheRightShapeButAnotherColourLosesAtTheDoor) {
  // Both legend entries are Star, so key b and door A agree in shape and differ only in the colour
  // pair.
  Start({"~~~~~~", "~SbA.~", "~~~~~~"}, {EKey::Star, EKey::Star});
  Moves("RRR");
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Lose);
  EXPECT_EQ(LastCell(), Vector2Int(3, 1));
}

TEST_F(Walk, ADoorReachedWithNoKeyLosesThere) {
  Start({"~~~~~", "~SA.~", "~~~~~"}, {EKey::Circle});
  Moves("RR");
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Lose);
  EXPECT_EQ(LastCell(), Vector2Int(2, 1));
}

TEST_F(Walk, MeetingTheFriendWhileCarryingAKeyLosesAtTheFriend) {
  // The key at 2 is picked up before the friend at 3, and the door that would free the hero's
  // hands comes only at 4. The next test swaps friend and key and wins.
  Start({"~~~~~~~", "~SaFA.~", "~~~~~~~"}, {EKey::Circle});
  Moves("RRRR");
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Lose);
  EXPECT_EQ(LastCell(), Vector2Int(3, 1));
}

TEST_F(Walk, FriendThenKeyThenDoorWinsAndTheFriendJoinsTheLine) {
  Start({"~~~~~~~", "~SFaA.~", "~~~~~~~"}, {EKey::Circle});
  Moves("RRRR");
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Win);
  // Asserted first, because GetFirstFriend is dereferenced on the next line.
  ASSERT_EQ(pm->followerCount(), 1);
  EXPECT_EQ(pm->GetFirstFriend()->gameObject().name, "Ecureuil");
  // One second of frames lets the friend finish its flight; isFollowing turns true only on
  // landing.
  Frames(60);
  EXPECT_TRUE(pm->GetFirstFriend()->isFollowing) << "landed after its flight";
  EXPECT_TRUE(pm->destinationEvents()[pm->destinationEvents().Count() - 1].save.friend_);
}

TEST_F(Walk, ATreasureWithNobodyToCarryItStaysOnItsCellAndStillCounts) {
  Start({"~~~~~", "~ST.~", "~~~~~"});
  Moves("RR");
  auto* tresor = dynamic_cast<bm::tile::Tresor*>(pm->map()->GetTile(2, 1));
  ASSERT_TRUE(tresor && tresor->gift());
  // The place is remembered before the walk, since with no follower the gift must not move at all.
  Vector3 laid = tresor->gift()->transform().position();
  EXPECT_FLOAT_EQ(laid.y, -0.7f);
  Play();
  EXPECT_EQ(LastJudgement(), EGameStatut::Win);
  EXPECT_TRUE(engine::Approximately(tresor->gift()->transform().position(), laid));
  // The shadow goes out even though the gift stays: the treasure has been collected, and the save
  // below counts it.
  EXPECT_FALSE(tresor->gift()->transform().Find("Shadow")->gameObject().activeSelf());
  EXPECT_TRUE(pm->destinationEvents()[pm->destinationEvents().Count() - 1].save.tresor);
}

TEST_F(Walk, ATreasureFliesIntoTheArmsOfTheFirstFollower) {
  // The last argument names friends collected earlier. They follow from the start and are named
  // with their number, hence #0 Lapin, unlike a friend met on the island.
  Start({"~~~~~~", "~ST..~", "~~~~~~"}, {}, {"Lapin"});
  Moves("RRR");
  auto* tresor = dynamic_cast<bm::tile::Tresor*>(pm->map()->GetTile(2, 1));
  Play();
  Frames(60);
  bm::Character* carrier = pm->GetFirstFriend();
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->gameObject().name, "#0 Lapin");
  EXPECT_EQ(tresor->gift()->transform().parent(), &carrier->giftHanchor->transform());
}

TEST_F(Walk, FollowersKeepTheirSpacingAndWaitAtTheirPlacesUntilThePathIsLongEnough) {
  // A start piece whose first segment is one unit long, so the hero can be 0.7 along it.
  tweakWorld = [](bm::data::WorldSettings& w) { w.roadStartNorth.path = {{0, 0, -0.5f}, {0, 0, 0.5f}}; };
  Start({"~~~~~", "~...~", "~.S.~", "~...~", "~~~~~"}, {}, {"Ecureuil", "Lapin"});
  Moves("U");
  ASSERT_EQ(pm->followerCount(), 2);
  // With every size at 0.5, neighbours in the line stand 0.5 apart, which gives the distances
  // below round values.
  pm->zunka->size = 0.5f;
  for (auto& f : pm->followers()) f->size = 0.5f;
  bm::Character* first = pm->followers()[0].Get();
  bm::Character* second = pm->followers()[1].Get();
  second->initialPosition = Vector3(1.6f, 0.11f, 1.0f);
  const auto& P = pm->destination();
  // Places the hero by hand instead of walking him: on segment 0, 0.7 along it. MoveTeam(0) then
  // sets out the line without adding any distance.
  pm->iPath = 0;
  pm->localPositionZunka = 0.7f;
  pm->currentNodeLength = glm::length(P[1] - P[0]);
  // The sums below use distances as fractions of the segment, which holds only while its length is
  // 1.
  ASSERT_FLOAT_EQ(pm->currentNodeLength, 1.0f);
  pm->MoveTeam(0);
  // The first follower belongs 0.7 - 0.5 = 0.2 along the segment.
  Vector3 firstExpected = P[0] + (P[1] - P[0]) * 0.2f + pm->characterOffset;
  EXPECT_TRUE(engine::Approximately(first->destination(), firstExpected));
  EXPECT_TRUE(engine::Approximately(first->transform().position(), firstExpected)) << "a follower is moved at once";
  // The second belongs at 0.2 - 0.5 = -0.3, before the path begins. The missing 0.3 is measured
  // back from P[0] on the straight line to its waiting place, so it stands D - 0.3 from that
  // place.
  float D = glm::length(P[0] - second->initialPosition);
  Vector3 secondExpected =
      second->initialPosition + (P[0] - second->initialPosition) * ((D - 0.3f) / D) + pm->characterOffset;
  EXPECT_TRUE(engine::Approximately(second->destination(), secondExpected));
}

TEST_F(Walk, EscapeDuringTheWalkEndsItAtOnceWithTheQuickLoss) {
  Start({"~~~~~~~~", "~S.....~", "~~~~~~~~"});
  Moves("RRRRR");
  PressKey(EKeyCode::Space);
  ASSERT_TRUE(pm->isWalking());
  LogCapture log;
  // Only the press is queued and a single frame run, because PressKey would run eight frames and
  // miss the moment of the stop. The release follows at the end.
  engine::Input::QueueEvent(engine::InputEvent::KeyDown(EKeyCode::Escape));
  Frames(1);
  EXPECT_TRUE(log.Contains(LOSE_LINE));
  EXPECT_EQ(pm->gameState(), EGameState::Ending) << "the party is sad for a moment before the reset";
  Frames(3);
  auto* animator = pm->zunka->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Sad")) << "a stopped walk is a loss too";
  PlayToEnd();
  EXPECT_FALSE(pm->isWalking());
  EXPECT_EQ(pm->gameState(), EGameState::Idle) << "then the island resets behind the curtain";
  // Five steps and the start cell: stopping the walk keeps the drawing.
  EXPECT_EQ(PathCells().size(), 6u);
  EXPECT_TRUE(engine::Approximately(pm->zunka->transform().position(), pm->zunka->initialPosition));
  engine::Input::QueueEvent(engine::InputEvent::KeyUp(EKeyCode::Escape));
  Frames(1);
}

TEST_F(Walk, AResetDuringTheFriendsFlightPutsItBackOnItsCell) {
  Start({"~~~~~~~", "~SF...~", "~~~~~~~"});
  Moves("RRRR");
  auto* tile = dynamic_cast<bm::tile::Friend*>(pm->map()->GetTile(2, 1));
  ASSERT_TRUE(tile && tile->character());
  PressKey(EKeyCode::Space);
  // Waits for the flight to begin, for at most 600 frames, so a friend that never takes off fails
  // the assertion instead of hanging the test.
  for (int i = 0; i < 600 && !tile->isFlying(); ++i) Frames(1);
  ASSERT_TRUE(tile->isFlying());
  pm->SetKey(EKeyCode::Escape);
  Frames(2);
  PlayToEnd();
  EXPECT_FALSE(tile->isFlying());
  EXPECT_EQ(pm->followerCount(), 0);
  EXPECT_FALSE(tile->character()->isFollowing);
  // In flight and in the line the friend has left its tile, so the reset must hang it back under
  // the tile's ground.
  EXPECT_EQ(tile->character()->transform().parent(), &tile->groundObject()->transform());
}

TEST_F(Walk, InjectedSpaceStartsTheWalkLikeTheKey) {
  Start({"~~~~", "~S.~", "~~~~"});
  Moves("R");
  LogCapture log;
  // SetKey hands the key straight to the puzzle, with no event queued in Input.
  pm->SetKey(EKeyCode::Space);
  EXPECT_TRUE(log.ContainsSubstring("] SetKey Space"));
  Frames(2);
  EXPECT_TRUE(pm->isWalking());
  PlayToEnd();
  EXPECT_EQ(LastJudgement(), EGameStatut::Win);
}

}  // namespace
