#pragma once
#include <string>

namespace vardeno::tools {

// A fresh random GUID in its standard text form ("0f8fad5b-d9cb-469f-a165-70867728950e").
// Drawn from its own generator, so the game's seeded random numbers are not disturbed.
std::string NewGuidText();

}  // namespace vardeno::tools
