// brookmere-save: reads, makes and advances player save files with the game's own save code
// and the shipped catalogue of worlds (or another one).
//
// Exit status: 0 done; 1 the file cannot be read or written (the reason is printed); 2 bad
// arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/save/save_commands.h"

namespace {

// The stream is a parameter because asked-for help goes to standard output, while the same text
// after a mistake goes to standard error.
void Usage(FILE* out) {
  std::fprintf(out,
               "usage: brookmere-save [--catalogue FILE.json] COMMAND ...\n"
               "  dump FILE                          every member of the save with its type and value,\n"
               "                                     or why the file cannot be read\n"
               "  fresh FILE                         writes a fresh save\n"
               "  win FILE WORLD LEVEL [--gift] [--friend]\n"
               "                                     records the level as won (the walk took its gift,\n"
               "                                     met its friend), as the game does, and saves;\n"
               "                                     a missing FILE starts from a fresh save\n"
               "  --catalogue FILE.json              a catalogue (GlobalGameSettings JSON) instead of\n"
               "                                     the shipped one; its folder is searched for the\n"
               "                                     worlds it names\n");
}

}  // namespace

// Takes --catalogue out of the arguments wherever it stands and leaves the rest in order, so that
// the first remaining word is the command and the others are its own arguments.
int main(int argc, char** argv) {
  using namespace vardeno::brookmere::savetool;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string catalogue;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    // Help wins even after a command: "dump help" prints the usage and opens no file.
    if (args[i] == "-h" || args[i] == "--help" || args[i] == "help") {
      Usage(stdout);
      return 0;
    }
    if (args[i] == "--catalogue") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "brookmere-save: --catalogue needs a file\n");
        return 2;
      }
      // The index moves past the file name so that it is not taken for the command. If the option
      // is repeated, the last one counts.
      catalogue = args[++i];
      continue;
    }
    rest.push_back(args[i]);
  }
  if (rest.empty()) {
    Usage(stderr);
    return 2;
  }
  std::string command = rest.front();
  rest.erase(rest.begin());
  // Checked before the catalogue is set up, so a mistyped command is reported without loading
  // anything.
  if (command != "dump" && command != "fresh" && command != "win") {
    std::fprintf(stderr, "brookmere-save: unknown command '%s'\n", command.c_str());
    Usage(stderr);
    return 2;
  }
  // The commands look worlds and levels up in the catalogue, so it has to be in place first. A
  // nonzero status ends the program.
  if (int status = UseCatalogue(catalogue)) return status;
  if (command == "dump") return RunDump(rest);
  if (command == "fresh") return RunFresh(rest);
  return RunWin(rest);
}
