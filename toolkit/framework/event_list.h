#pragma once
// An editor-bound list of calls, invoked in the order they were added.
#include <functional>
#include <vector>

namespace vardeno::tools {

class EventList {
 public:
  std::vector<std::function<void()>> calls;

  void AddListener(std::function<void()> call) { calls.push_back(std::move(call)); }
  void RemoveAllListeners() { calls.clear(); }
  void Invoke() const {
    std::vector<std::function<void()>> now = calls;  // a call may change the list
    for (auto& c : now)
      if (c) c();
  }
};

}  // namespace vardeno::tools
