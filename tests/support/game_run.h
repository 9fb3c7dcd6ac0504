#pragma once
// What tests that run the game binary share: the win line the puzzle logs, quoting of paths
// for the command line, and the shipped walk that wins World 1's first level.
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

inline const char* WIN_LINE = "Win ┏(･o･)┛♪┗ (･o･) ┓";

inline std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// The shipped walk that wins World 1's first level (kept with the levels).
inline std::string FirstLevelWalk() {
  std::ifstream in(std::filesystem::path(BM_CONTENT_DIR) / "levels" / "world_01" / "solutions.txt");
  std::string image, moves;
  in >> image >> moves;
  return moves;
}

}  // namespace testsupport
