// The puzzle's rules on small text maps: drawing steps, walk states and verdicts, with no
// engine, no scene and no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/puzzle/rules/path_rules.h"

namespace rules = vardeno::brookmere::rules;
using vardeno::brookmere::EGameStatut;

namespace {

// A refused map is recorded as a failure with the parser's message, but the test goes on with the
// level as it stands. An ASSERT cannot be used here, because it returns without a value and this
// function returns the level.
rules::RuleLevel Parse(const std::vector<std::string>& rows) {
  rules::RuleLevel level;
  std::string error;
  EXPECT_TRUE(rules::ParseTextLevel(rows, &level, &error)) << error;
  return level;
}

// Rows are written top first while y grows upwards, so in a map of two rows the S of the first row
// stands at y 1. The letters of `moves` are tried one after the other from S.
struct JudgeCase {
  const char* name;
  std::vector<std::string> map;
  const char* moves;
  EGameStatut verdict;
  // Index in the path of the cell whose event decides.
  int decidingCell;
};

class JudgeTable : public testing::TestWithParam<JudgeCase> {};

// Moves also returns true when a step was refused or took the path back, so the ASSERT says
// nothing about the path's length. The deciding cell does: it counts path cells, not letters.
TEST_P(JudgeTable, VerdictAndDecidingCell) {
  const JudgeCase& c = GetParam();
  rules::RuleLevel level = Parse(c.map);
  rules::Path path(level);
  ASSERT_TRUE(path.Moves(c.moves));
  rules::PathVerdict v = path.Judge();
  EXPECT_EQ(v.statut, c.verdict);
  EXPECT_EQ(v.cell, c.decidingCell);
}

// A win is decided at the last cell. A loss is decided at the first broken rule even if drawing
// went on ("SA.a" with RRR gives 1, not 3), or at the last cell when the path just stops short. In
// BackedOutKeyIsForgotten the L steps back off the key, so the path reaches A with four cells and
// no key, and loses at index 3.
INSTANTIATE_TEST_SUITE_P(
    Rules, JudgeTable,
    testing::Values(
        JudgeCase{"OneStepNoDoorWins", {"S."}, "R", EGameStatut::Win, 1},
        JudgeCase{"EndsBeforeTheDoorLoses", {"S.aA."}, "RR", EGameStatut::Lose, 2},
        JudgeCase{"KeyThenDoorWins", {"S.aA."}, "RRRR", EGameStatut::Win, 4},
        JudgeCase{"DoorWithoutKeyLosesThere", {"SA.a"}, "RRR", EGameStatut::Lose, 1},
        JudgeCase{"SecondKeyLosesAtItsCell", {"Sab.AB"}, "RRRRR", EGameStatut::Lose, 2},
        JudgeCase{"WrongDoorLoses", {"SaB.A"}, "RRRR", EGameStatut::Lose, 2},
        JudgeCase{"FriendWhileCarryingLoses", {"SaFA"}, "RRR", EGameStatut::Lose, 2},
        JudgeCase{"FriendBeforeKeyWins", {"SFaA"}, "RRR", EGameStatut::Win, 3},
        JudgeCase{"TresorAndFriendAreOptional", {"S.A", "Ta.", "F.."}, "DRUR", EGameStatut::Win, 4},
        JudgeCase{"BackedOutKeyIsForgotten", {"S.a", "..A"}, "RRLDR", EGameStatut::Lose, 3},
        JudgeCase{"TwoPairsInOrderWin", {"SaAbB"}, "RRRR", EGameStatut::Win, 4}),
    [](const testing::TestParamInfo<JudgeCase>& i) { return std::string(i.param.name); });

struct DrawCase {
  const char* name;
  std::vector<std::string> map;
  const char* moves;
  // The path's cells after the moves, from the start.
  std::vector<rules::CellPos> cells;
};

class DrawTable : public testing::TestWithParam<DrawCase> {};

// There must be one saved state per cell, also after steps back; code that reads a cell's state by
// its path index depends on this.
TEST_P(DrawTable, PathAfterMoves) {
  const DrawCase& c = GetParam();
  rules::RuleLevel level = Parse(c.map);
  rules::Path path(level);
  ASSERT_TRUE(path.Moves(c.moves));
  EXPECT_EQ(path.cells(), c.cells);
  EXPECT_EQ(path.saves().size(), path.cells().size());
}

// In the loop case U from (0,0) would land on the start and is refused, so the head stays there. R
// then points at (1,0), the cell before the head, and takes one cell back instead of drawing,
// which leaves three.
INSTANTIATE_TEST_SUITE_P(
    Rules, DrawTable,
    testing::Values(
        DrawCase{"ForwardAndBackToStart", {"S.."}, "RL", {{0, 0}}},
        DrawCase{"BackOneCell", {"S.."}, "RRL", {{0, 0}, {1, 0}}},
        DrawCase{"WaterObstacleHillRefused", {"S~", "#^"}, "RD", {{0, 1}}},
        DrawCase{"NoCrossingItself", {"S..", "..."}, "RDLU", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
        DrawCase{"LoopOntoStartRefusedThenBackOne", {"S.", ".."}, "RDLUR", {{0, 1}, {1, 1}, {1, 0}}},
        DrawCase{"KeyOnTheWayIsAllowedWhileDrawing", {"Sab"}, "RR", {{0, 0}, {1, 0}, {2, 0}}},
        DrawCase{"EdgeOfTheGridIsWater", {"S"}, "UDLR", {{0, 0}}}),
    [](const testing::TestParamInfo<DrawCase>& i) { return std::string(i.param.name); });

// Circle also appears in states that carry nothing, so `key` means something only together with
// `haveKey`.
TEST(RulesStates, CloneClearsTheKeyOnlyWhenNoneIsCarried) {
  rules::RuleLevel level = Parse({"S.aA"});
  rules::Path path(level);
  path.Moves("RRR");
  const auto& s = path.saves();
  EXPECT_EQ(static_cast<int>(path.initial().key), -1);
  EXPECT_EQ(s[0].key, vardeno::brookmere::EKey::Circle);  // the start's state is a clone
  EXPECT_TRUE(s[2].haveKey);
  EXPECT_TRUE(s[2].keyColor == rules::PairColour(0));
  EXPECT_FALSE(s[3].haveKey);
  EXPECT_EQ(s[3].doorsRemaining, 0);
}

// The path still grows after the door at cell 1 breaks a rule, and each later state inherits the
// error.
TEST(RulesStates, ErrorStaysSetOnLaterCells) {
  rules::RuleLevel level = Parse({"SA...."});
  rules::Path path(level);
  path.Moves("RRRR");
  for (size_t i = 1; i < path.saves().size(); ++i) EXPECT_TRUE(path.saves()[i].error) << i;
}

TEST(RulesDoors, SameShapeOtherColourDoesNotOpen) {
  // Two pairs of one shape: the door opens only for the key of its own colour.
  rules::RuleLevel level;
  std::string error;
  ASSERT_TRUE(rules::ParseTextLevel({"SabBA"}, &level, &error, {vardeno::brookmere::EKey::Star,
                                                                 vardeno::brookmere::EKey::Star}));
  rules::Path path(level);
  path.Moves("R");
  EXPECT_FALSE(path.saves().back().error);
  // The door is tried on a copy of the state. Walking to B would first cross the second key b,
  // which is an error of its own and would hide the one tested here.
  vardeno::brookmere::GameStatut s = path.saves().back();
  rules::OpenDoor(s, vardeno::brookmere::EKey::Star, rules::PairColour(1));
  EXPECT_TRUE(s.error);
}

// A diagonal target leaves two corners: (1,2) in the head's column and (2,1) in the head's row.
// Read as points, 1.1, 2.0 and 1.0, 1.6 both lie nearer (1,2); 1.5, 1.5 is equally far from both,
// and the row wins.
TEST(RulesCorner, NearerCornerToThePointerWinsTiesGoToTheHeadsRow) {
  const rules::CellPos head{1, 1}, target{2, 2};
  EXPECT_EQ(rules::ChooseCorner(head, target, 1.1f, 2.0f, 1.0f, 1.6f), (rules::CellPos{1, 2}));
  EXPECT_EQ(rules::ChooseCorner(head, target, 2.0f, 1.1f, 1.6f, 1.0f), (rules::CellPos{2, 1}));
  EXPECT_EQ(rules::ChooseCorner(head, target, 1.5f, 1.5f, 1.5f, 1.5f), (rules::CellPos{2, 1}));
}

TEST(RulesTextMaps, RefusedMaps) {
  const std::vector<std::vector<std::string>> bad = {
      {"..", ".."},          // no start
      {"S.", ".S"},          // two starts
      {"S..", ".."},         // unequal rows
      {"S?"},                // unknown character
  };
  // Level and message are new for each map, so text left by an earlier refusal cannot satisfy the
  // check for a message.
  for (const auto& rows : bad) {
    rules::RuleLevel level;
    std::string error;
    EXPECT_FALSE(rules::ParseTextLevel(rows, &level, &error)) << rows[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
