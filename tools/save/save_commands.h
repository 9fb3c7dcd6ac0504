#pragma once
// The commands of brookmere-save. Each takes the words after its name and returns the exit
// status: 0 done, 1 the file cannot be read or written, 2 bad arguments (with a message).
#include <string>
#include <vector>

namespace vardeno::brookmere::savetool {

// The catalogue the save follows: the JSON file when given (bad file: 2), else the shipped
// one (missing: 1). 0 when it is in place.
int UseCatalogue(const std::string& file);

int RunDump(const std::vector<std::string>& args);
int RunFresh(const std::vector<std::string>& args);
int RunWin(const std::vector<std::string>& args);

}  // namespace vardeno::brookmere::savetool
