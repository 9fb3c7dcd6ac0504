#pragma once
// The commands of brookmere-level. Each takes the words after its name and returns the
// process exit code: 0 done, 2 a missing file, a bad level or bad arguments (with a message
// on standard error).
#include <string>
#include <vector>

namespace vardeno::brookmere::tools {

int RunShow(const std::vector<std::string>& args);
int RunPlay(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
// solve exits 1 for a level with no solution; check exits 1 when any level fails.
int RunSolve(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);

}  // namespace vardeno::brookmere::tools
