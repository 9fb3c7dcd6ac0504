#pragma once
// A private resource folder for one test: JSON assets written into it are found by the
// resource store until the test ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/resources.h"

namespace testsupport {

class ResourceRoot {
 public:
  explicit ResourceRoot(const std::string& name)
      // One folder per process: test cases run in parallel processes.
      : _dir(std::filesystem::temp_directory_path() / "brookmere-tests" / "resources" /
             (name + "-" + std::to_string(::getpid()))),
        _previous(engine::Resources::Roots()) {
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    std::vector<std::filesystem::path> roots{_dir};
    roots.insert(roots.end(), _previous.begin(), _previous.end());
    engine::Resources::SetRoots(roots);
  }
  ~ResourceRoot() {
    engine::Resources::SetRoots(_previous);
    std::filesystem::remove_all(_dir);
  }
  ResourceRoot(const ResourceRoot&) = delete;
  ResourceRoot& operator=(const ResourceRoot&) = delete;

  // path without extension, e.g. "AutoLoad/Managers".
  void Write(const std::string& path, const std::string& json) const {
    auto file = _dir / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }

 private:
  std::filesystem::path _dir;
  std::vector<std::filesystem::path> _previous;
};

}  // namespace testsupport
