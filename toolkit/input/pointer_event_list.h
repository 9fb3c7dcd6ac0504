#pragma once
// The touch layer's subscriber lists (release events, drag events). Each subscriber in
// subscription order gets the event; one that throws is logged and dropped and the others are
// still called. A subscriber that is a scene component leaves the list when it is destroyed.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/input/pointer_data.h"

namespace engine {
struct LifeToken;
}

namespace vardeno::tools {

class ITouchable;

class PointerEventList {
 public:
  using Callback = std::function<void(PointerData&)>;

  // owner identifies a touchable subscriber for Remove(owner); life, when given, drops it once the
  // object it belongs to is destroyed. Adding the same owner twice subscribes it twice.
  int Add(Callback callback, const ITouchable* owner = nullptr, std::shared_ptr<engine::LifeToken> life = nullptr);
  void Remove(int id);
  // Removes the owner's newest subscription; false when it has none.
  bool Remove(const ITouchable* owner);
  bool Contains(const ITouchable* owner) const;
  std::size_t Count() const;
  bool Empty() const { return Count() == 0; }
  void Clear() { _entries.clear(); }

  // Calls the subscribers as they were when the event began (one that subscribes during the
  // call waits for the next event); a destroyed one is skipped.
  void Send(PointerData& data);

 private:
  struct Entry {
    int id;
    const ITouchable* owner;
    Callback callback;
    std::shared_ptr<engine::LifeToken> life;
  };
  static bool Alive(const Entry& e);
  std::vector<Entry> _entries;
  int _nextId = 1;
};

}  // namespace vardeno::tools
