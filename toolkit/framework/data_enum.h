#pragma once
// A serialisable reference to one named entry of something (an animation parameter of a scene
// object, a clip of a bank, a source template of a bank).
#include <string>
#include <utility>

namespace vardeno::tools {

template <class T>
class DataEnum {
 public:
  virtual ~DataEnum() = default;

  // Set once the entry name was resolved (animation records); not stored with the asset.
  bool init = false;
  T item{};
  std::string trigger;
  // Position of the entry in the item's list; -1 when not found.
  int index = 0;

  virtual T Item() const { return item; }
  virtual void SetItem(T value) { item = std::move(value); }
  virtual std::string Trigger() { return trigger; }
  virtual void SetTrigger(std::string value) { trigger = std::move(value); }
  virtual int Index() const { return index; }
  virtual void SetIndex(int value) { index = value; }
};

}  // namespace vardeno::tools
