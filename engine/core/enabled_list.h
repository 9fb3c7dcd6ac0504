#pragma once
// The enabled components of one kind (renderers, colliders), in the order they were enabled.
// Adding and removing take the same time however long the list is, so that making or
// dressing a scene of thousands of objects stays linear: removing leaves a hole, and the
// holes are closed up, keeping the order, the next time the list is read.
//
//   class Renderer : public Component { EnabledList<Renderer>::Slot _slot; ... };
//   void Renderer::OnEnable() { List().Add(this, _slot); }
//   void Renderer::OnDisable() { List().Remove(_slot); }   // also from the destructor
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <typename T>
class EnabledList {
 public:
  // Where a member stands in the list; a copied component starts outside it.
  class Slot {
   public:
    Slot() = default;
    Slot(const Slot&) {}
    Slot& operator=(const Slot&) { return *this; }
    bool listed() const { return _index >= 0; }

   private:
    friend class EnabledList;
    int64_t _index = -1;
  };

  // Does nothing when the item is listed already.
  void Add(T* item, Slot& slot) {
    if (slot.listed()) return;
    slot._index = static_cast<int64_t>(_items.size());
    _items.push_back(item);
    _slots.push_back(&slot);
  }
  void Remove(Slot& slot) {
    if (!slot.listed()) return;
    size_t i = static_cast<size_t>(slot._index);
    _items[i] = nullptr;
    _slots[i] = nullptr;
    slot._index = -1;
    ++_holes;
  }
  const std::vector<T*>& items() {
    if (_holes == 0) return _items;
    size_t to = 0;
    for (size_t from = 0; from < _items.size(); ++from) {
      if (!_items[from]) continue;
      _items[to] = _items[from];
      _slots[to] = _slots[from];
      _slots[to]->_index = static_cast<int64_t>(to);
      ++to;
    }
    _items.resize(to);
    _slots.resize(to);
    _holes = 0;
    return _items;
  }

 private:
  std::vector<T*> _items;
  std::vector<Slot*> _slots;
  size_t _holes = 0;
};

}  // namespace engine
