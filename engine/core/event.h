#pragma once
// A list of callbacks that tolerates listeners adding or removing listeners while it is raised.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Callback cb) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(cb)});
    return id;
  }
  void Remove(int id) {
    for (auto& l : _listeners)
      if (l.id == id) {
        l.id = 0;
        l.cb = nullptr;
      }
    if (_depth == 0) Compact();
  }
  void Clear() {
    for (auto& l : _listeners) {
      l.id = 0;
      l.cb = nullptr;
    }
    if (_depth == 0) _listeners.clear();
  }
  // Calls every listener present when raising began, in the order they were added.
  void Invoke(Args... args) {
    ++_depth;
    size_t n = _listeners.size();
    for (size_t i = 0; i < n && i < _listeners.size(); ++i) {
      if (_listeners[i].id == 0) continue;
      Callback cb = _listeners[i].cb;  // a listener may remove itself while running
      cb(args...);
    }
    if (--_depth == 0) Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& l : _listeners)
      if (l.id != 0) ++n;
    return n;
  }
  bool Empty() const { return Count() == 0; }

 private:
  void Compact() {
    std::erase_if(_listeners, [](const Listener& l) { return l.id == 0; });
  }
  struct Listener {
    int id;
    Callback cb;
  };
  std::vector<Listener> _listeners;
  int _nextId = 1;
  int _depth = 0;
};

}  // namespace engine
