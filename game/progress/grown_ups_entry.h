#pragma once
// The door from the children's screens to the grown-ups' area. The menu's small grown-ups'
// button calls Open(); the grown-ups' area (the parental gate in front of its screen) installs
// itself with SetHandler. Until one is installed, Open() shows the fallback the caller gives.
#include <functional>

namespace vardeno::brookmere::data {

class GrownUpsEntry {
 public:
  using Handler = std::function<void()>;

  // Replaces the handler; an empty one removes it.
  static void SetHandler(Handler handler) { Slot() = std::move(handler); }
  static bool hasHandler() { return static_cast<bool>(Slot()); }
  // Runs the handler, else the fallback.
  static void Open(const Handler& fallback = nullptr) {
    Handler h = Slot();
    if (h)
      h();
    else if (fallback)
      fallback();
  }

 private:
  static Handler& Slot() {
    static Handler handler;
    return handler;
  }
};

}  // namespace vardeno::brookmere::data
