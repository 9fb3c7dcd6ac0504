// brookmere-level solve LEVEL.png and check DIR: the rules' solver on levels imported by the
// game's own code, and the shortest solutions played back through the real controller.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/puzzle/level_faults.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/rule_level_of_map.h"
#include "game/puzzle/rules/path_rules.h"
#include "game/puzzle/rules/solver.h"
#include "tools/level/commands.h"
#include "tools/level/level_session.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the same environment.
extern char** environ;

namespace vardeno::brookmere::tools {

namespace fs = std::filesystem;

namespace {

// What one import yields. The level is filled only when ok is true; errors and faults can hold
// entries either way, so a caller has to look at them separately.
struct Imported {
  bool ok = false;
  rules::RuleLevel level;
  std::vector<std::string> errors;
  std::vector<LevelFault> faults;
};

// Never prints: a failure comes back as ok == false with the reasons in errors. The log capture is
// made before the files are loaded, and its Error entries are copied out before it goes away.
Imported Import(const std::string& path) {
  Imported out;
  engine::LogCapture log(false);
  auto files = LoadLevelFiles(path, DEFAULT_WORLD, false);
  if (!files) {
    out.errors.push_back("cannot be loaded");
    return out;
  }
  const engine::Texture2D& img = *files->image;
  out.faults = FindLevelFaults(img, *files->settings);
  MapData map(img.width(), img.height(), nullptr);
  out.ok = map.LoadLevel(img, *files->settings);
  for (const auto& e : log.Entries())
    if (e.level == engine::ELogLevel::Error) out.errors.push_back(e.message);
  // Converted here because the map is local to this function; only the rule level leaves it.
  if (out.ok) out.level = RuleLevelOf(map);
  return out;
}

// A trailing "+" marks a count that was cut short: 1000 with countComplete false prints as
// "1000+", a finished count of 12 as "12".
std::string CountText(const rules::Solution& s) {
  return std::to_string(s.solutionCount) + (s.countComplete ? "" : "+");
}

// Runs this program's play command on the level and returns the walk's result line.
std::string PlayInGame(const std::string& self, const std::string& level, const std::string& moves) {
  // The child writes into fds[1] and this process reads from fds[0].
  int fds[2];
  if (pipe(fds) != 0) return "cannot start play";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe, and its copy of the read end is
  // closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // The argv entries point into these strings, so the vector must stay alive and unchanged until
  // the spawn. The list ends with a null pointer, as posix_spawn requires.
  std::vector<std::string> words = {self, "play", level, "--moves", moves};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Returns an error number directly, with 0 for success. The path is used as given, without a
  // search through PATH.
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading. While it stays open, the read loop would
  // never see the end of the output and would hang.
  close(fds[1]);
  std::string output;
  // The output is drained before the wait: a child that filled the pipe would block on writing,
  // and waiting for it first would lock both processes.
  if (rc == 0) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(fds[0]);
  if (rc != 0) return "cannot start play";
  // The last "result: " counts, and 8 is the length of that mark. Output ending in "result: Win"
  // and a newline gives "Win"; without the newline, the rest of the text is taken.
  size_t at = output.rfind("result: ");
  if (at == std::string::npos) return "no result";
  size_t end = output.find('\n', at);
  return output.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
}

// "path MOVES" lines; paths are taken from the working folder, else from the repository root.
std::map<std::string, std::string> ReadSolutions(const fs::path& root) {
  // Keyed by canonical path, so that a level written one way in a solutions file matches the same
  // file found another way by check. When a level is stated twice, the later line read replaces
  // the earlier one.
  std::map<std::string, std::string> out;
  std::vector<fs::path> files;
  // A file named directly is read whatever it is called, while a folder is searched for files
  // named solutions.txt. A root that is neither leaves the result empty.
  if (fs::is_regular_file(root)) files.push_back(root);
  if (fs::is_directory(root))
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().filename() == "solutions.txt") files.push_back(e.path());
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
      // Blank lines are skipped. A line with a path alone is kept with empty moves, and words
      // after the second are ignored.
      std::istringstream words(line);
      std::string level, moves;
      if (!(words >> level)) continue;
      words >> moves;
      fs::path p = level;
      if (!fs::exists(p)) p = fs::path(BM_SOURCE_DIR) / level;
      // With an error code the call reports failure without throwing, and it also accepts a path
      // whose last parts do not exist.
      std::error_code ec;
      fs::path canonical = fs::weakly_canonical(p, ec);
      out[canonical.string()] = moves;
    }
  }
  return out;
}

}  // namespace

// Returns 0 when a solution was found, 1 when the level has none, and 2 when the arguments, the
// import or the solver failed.
int RunSolve(const std::vector<std::string>& args) {
  CommandLine cl = CommandLine::Parse(args, {"--cap"});
  if (!cl.error.empty() || cl.positional.size() != 1) {
    std::fprintf(stderr, "usage: brookmere-level solve LEVEL.png [--cap N]%s%s\n", cl.error.empty() ? "" : "\n  ",
                 cl.error.c_str());
    return 2;
  }
  engine::Log::SetEcho(false);
  Imported im = Import(cl.positional[0]);
  if (!im.ok) {
    for (const std::string& e : im.errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "brookmere-level: %s cannot be played\n", cl.positional[0].c_str());
    return 2;
  }
  rules::SolveOptions options;
  // Text that is not a number becomes 0 in atoi, and the lower bound raises 0 and negative values
  // to 1, so "--cap 0" counts up to 1.
  options.countCap = std::max(1, std::atoi(cl.Option("--cap", "1000").c_str()));
  rules::Solution s = rules::Solve(im.level, options);
  // Tested before solved, so that a solver that gave up is not reported as a level without a
  // solution.
  if (!s.error.empty()) {
    std::fprintf(stderr, "brookmere-level: %s cannot be solved: %s\n", cl.positional[0].c_str(), s.error.c_str());
    return 2;
  }
  if (!s.solved) {
    std::printf("no solution\n");
    return 1;
  }
  std::printf("shortest %zu: %s\n", s.moves.size(), s.moves.c_str());
  std::printf("gift on a winning path: %s%s%s\n", s.tresorPossible ? "yes" : "no", s.tresorPossible ? " " : "",
              s.tresorMoves.c_str());
  std::printf("friend on a winning path: %s%s%s\n", s.friendPossible ? "yes" : "no", s.friendPossible ? " " : "",
              s.friendMoves.c_str());
  std::printf("winning paths: %s\n", CountText(s).c_str());
  std::printf("difficulty %.1f (pairs %d, dead ends %d, forks on the way %d)\n", s.difficulty, s.pairs, s.deadEnds,
              s.branchings);
  return 0;
}

// Each level is imported, solved, and then played in the game with the solver's moves and with any
// stated solution. Problems are gathered and not returned at once, so one run lists what is wrong
// with every level. Returns 0 when none failed, 1 when some did or no image was found, and 2 for
// bad arguments.
int RunCheck(const std::vector<std::string>& args) {
  CommandLine cl = CommandLine::Parse(args, {"--solutions"});
  if (!cl.error.empty() || cl.positional.size() != 1 || !fs::is_directory(cl.positional[0])) {
    std::fprintf(stderr, "usage: brookmere-level check DIR [--solutions FILE_OR_DIR]%s%s\n",
                 cl.error.empty() ? "" : "\n  ", cl.error.c_str());
    return 2;
  }
  engine::Log::SetEcho(false);
  // The link leads to the running executable, so PlayInGame starts this same program again for its
  // play command.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::map<std::string, std::string> stated;
  if (cl.options.count("--solutions")) stated = ReadSolutions(cl.Option("--solutions"));

  std::vector<fs::path> levels;
  for (const auto& e : fs::recursive_directory_iterator(cl.positional[0]))
    if (e.is_regular_file() && e.path().extension() == ".png") levels.push_back(e.path());
  // Directory iteration has no set order; sorting keeps the table the same from run to run.
  std::sort(levels.begin(), levels.end());
  // A folder without images counts as a failure, so an empty set of levels cannot pass the check.
  if (levels.empty()) {
    std::fprintf(stderr, "brookmere-level: no level images under %s\n", cl.positional[0].c_str());
    return 1;
  }
  int failures = 0;
  std::printf("%-40s %7s %8s %9s %10s\n", "level", "size", "shortest", "solutions", "difficulty");
  for (const fs::path& p : levels) {
    const std::string name = p.string();
    std::vector<std::string> problems;
    Imported im = Import(name);
    for (const LevelFault& f : im.faults)
      problems.push_back(f.what + " at (" + std::to_string(f.x) + ", " + std::to_string(f.y) + ")");
    rules::Solution s;
    if (!im.ok) {
      problems.push_back("refused by the import");
      for (const std::string& e : im.errors) problems.push_back(e);
    } else {
      // Solved with the default options, as check has no --cap. A solver error and "cannot be won"
      // can both be listed for one level.
      s = rules::Solve(im.level);
      if (!s.error.empty()) problems.push_back(s.error);
      if (!s.solved) problems.push_back("cannot be won");
    }
    // Checks the rules against the real controller: the solver says these moves win, and the game
    // has to answer exactly "Win".
    if (s.solved) {
      std::string result = PlayInGame(self, name, s.moves);
      if (result != "Win") problems.push_back("the game does not win the solver's path " + s.moves + ": " + result);
    }
    // The same canonical form that ReadSolutions uses for its keys; a plain path could miss its
    // entry.
    std::error_code ec;
    auto st = stated.find(fs::weakly_canonical(p, ec).string());
    // A refused level has no rule level to walk, so its stated solution is not tried.
    if (im.ok && st != stated.end()) {
      rules::Path path(im.level);
      // The rules judge the stated moves first, and Judge is reached only if Moves accepted the
      // letters. The game is started only for a path that wins by the rules, so a bad one is
      // reported once.
      bool letters = path.Moves(st->second.c_str());
      if (!letters || path.Judge().statut != EGameStatut::Win)
        problems.push_back("the stated solution " + st->second + " does not win");
      else if (PlayInGame(self, name, st->second) != "Win")
        problems.push_back("the game does not win the stated solution " + st->second);
    }
    // Two ints take at most 11 characters each, so with the "x" and the ending null 24 of the 32
    // are needed.
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", im.level.width, im.level.height);
    std::printf("%-40s %7s %8zu %9s %10.1f%s\n", p.lexically_relative(cl.positional[0]).string().c_str(), size,
                s.moves.size(), CountText(s).c_str(), s.difficulty, problems.empty() ? "" : "  FAILED");
    for (const std::string& why : problems) std::printf("    %s\n", why.c_str());
    if (!problems.empty()) ++failures;
  }
  std::printf("%zu levels, %d failed\n", levels.size(), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace vardeno::brookmere::tools
