#pragma once
// The game binary's ways into the puzzle: --play (a catalogue level), --level (a level image by
// itself) and the input script options.
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class InputRecorder;
}

namespace brookmere::app {

// Writes the selection for --play or --level and names the scene to open through the
// transition (empty: no puzzle option was given). False, with the reason, on a bad world,
// level or image.
bool PreparePuzzleStart(const Options& options, bool* useTransition, std::string* error);
// Starts the --input script and the --record recorder before the first frame. False, with
// the reason, when the script cannot be read or the record file cannot be written.
bool StartInputOptions(const Options& options, std::unique_ptr<engine::InputRecorder>* recorder,
                       std::string* error);

}  // namespace brookmere::app
