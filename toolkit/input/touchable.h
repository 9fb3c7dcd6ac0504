#pragma once
// What scene components implement to receive presses from TouchEventManager. A press on an
// object goes to its touchables; one that also takes releases (or drags) is then subscribed
// to the release (and drag) events of every pointer until it removes itself, normally in its
// own release handler:
//
//   void OnRelease(PointerData& data) override {
//     TouchEventManager::Instance()->OnRelease.Remove(this);
//     if (data.idPointer() != _pressedBy || data.type() == PointerData::TypeEvent::Cancel) return;
//     ...
//   }
#include "toolkit/input/pointer_data.h"

namespace vardeno::tools {

class ITouchable {
 public:
  virtual ~ITouchable() = default;
  // The pointer that pressed it last.
  virtual int IdInterraction() const = 0;
  // A touchable that is not Enabled is skipped by presses.
  virtual bool Enabled() const = 0;
  virtual void Enabled(bool enabled) = 0;
  virtual void OnPress(PointerData& data) = 0;
};

class ITouchableAndRelease : public ITouchable {
 public:
  // Every Release and Cancel event of every pointer while subscribed.
  virtual void OnRelease(PointerData& data) = 0;
};

class IDragable : public ITouchableAndRelease {
 public:
  // Every Drag and Stay event of every pointer while subscribed.
  virtual void OnDrag(PointerData& data) = 0;
};

}  // namespace vardeno::tools
