#pragma once
// A list that keeps its storage: removing only lowers the count, and later additions
// overwrite the stale slots before the storage grows. The walk list and the event list
// are rebuilt at their tail on every drawing step; with this they stop allocating once
// the storage has reached the longest path drawn.
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vardeno::brookmere {

template <class T>
class GargabeList {
 public:
  int Count() const { return _end; }
  bool IsReadOnly() const { return false; }
  // Storage size, live and stale slots together.
  int Capacity() const { return static_cast<int>(_list.size()); }

  // Callers keep i below Count(); a slot past it still holds its stale item.
  const T& operator[](int i) const { return _list[static_cast<size_t>(i)]; }
  T& operator[](int i) { return _list[static_cast<size_t>(i)]; }

  void Add(const T& item) {
    if (static_cast<size_t>(_end) < _list.size())
      _list[static_cast<size_t>(_end)] = item;
    else
      _list.push_back(item);
    ++_end;
  }
  void Clear() { _end = 0; }
  void RemoveAtTail(int quantity) {
    _end -= quantity;
    if (_end < 0) _end = 0;
  }
  int IndexOf(const T& item) const {
    for (int i = 0; i < _end; ++i)
      if (_list[static_cast<size_t>(i)] == item) return i;
    return -1;
  }
  // Grows the storage ahead of use (benchmarks and tests warm it this way).
  void Reserve(int capacity) { _list.reserve(static_cast<size_t>(capacity)); }

  // The list is used only through the operations above; the rest of the usual list
  // surface fails loudly instead of pretending.
  bool Contains(const T&) const { throw std::logic_error("GargabeList::Contains not implemented"); }
  void CopyTo(T*, int) const { throw std::logic_error("GargabeList::CopyTo not implemented"); }
  void Insert(int, const T&) { throw std::logic_error("GargabeList::Insert not implemented"); }
  bool Remove(const T&) { throw std::logic_error("GargabeList::Remove not implemented"); }
  void RemoveAt(int) { throw std::logic_error("GargabeList::RemoveAt not implemented"); }

 private:
  std::vector<T> _list;
  int32_t _end = 0;
};

}  // namespace vardeno::brookmere
