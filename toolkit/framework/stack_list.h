#pragma once
// A list used as a stack: pushed and popped at its end, and an element can also be taken
// out from anywhere (a panel closed by its own button leaves the back-key stack that way).
#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace vardeno::tools {

template <class T>
class StackList {
 public:
  void Push(const T& item) { _items.push_back(item); }
  // The last item, removed; none when empty.
  std::optional<T> Pop() {
    if (_items.empty()) return std::nullopt;
    T top = _items.back();
    _items.pop_back();
    return top;
  }
  // The last item, kept; none when empty.
  std::optional<T> Peek() const {
    if (_items.empty()) return std::nullopt;
    return _items.back();
  }
  // Deletes the oldest entry equal to item; false when there is none.
  bool Remove(const T& item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return false;
    _items.erase(it);
    return true;
  }
  bool Contains(const T& item) const { return std::find(_items.begin(), _items.end(), item) != _items.end(); }
  std::size_t Count() const { return _items.size(); }
  bool Empty() const { return _items.empty(); }
  void Clear() { _items.clear(); }
  // Bottom to top.
  const std::vector<T>& Items() const { return _items; }

 private:
  std::vector<T> _items;
};

}  // namespace vardeno::tools
