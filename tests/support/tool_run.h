#pragma once
// Runs one of the project's command-line tools from the build's bin folder and keeps its
// exit code and everything it printed (standard output and error together).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace testsupport {

struct ToolRun {
  int exitCode = -1;
  std::string output;
};

inline std::filesystem::path BuiltTool(const std::string& name) {
  return std::filesystem::path(BM_GENERATED_CONTENT_DIR).parent_path() / "bin" / name;
}

// With a prefix, the tool runs under another command (e.g. "strace -f -o FILE").
inline ToolRun RunTool(const std::string& name, const std::string& arguments, const std::string& prefix = "") {
  ToolRun r;
  std::string command = prefix + (prefix.empty() ? "" : " ") + "\"" + BuiltTool(name).string() + "\" " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testsupport
