#pragma once
// A controller for tests that only listen for plays: every other operation does nothing, and
// a test overrides the plays it counts or records.
#include <string>

#include "toolkit/framework/controller.h"

namespace testsupport {

class PlayOnlyController : public vardeno::tools::Controller {
 public:
  void Play() override {}
  void Play(int) override {}
  void Play(const std::string&) override {}
  void Pause() override {}
  void Pause(const std::string&) override {}
  void Resume() override {}
  void Resume(const std::string&) override {}
  void Abort() override {}
  void Abort(const std::string&) override {}
  float GetLifetime(const std::string&) override { return 0; }
  int NumResources() const override { return 0; }
};

}  // namespace testsupport
