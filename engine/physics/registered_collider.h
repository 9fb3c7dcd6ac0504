#pragma once
// What the 3D and the 2D colliders share: the trigger flag and the list of colliders of one
// kind that take part in queries (enabled and active), in the order they were enabled.
#include <algorithm>
#include <vector>

#include "engine/core/component.h"

namespace engine {

template <class Self>
class RegisteredCollider : public Component {
 public:
  RegisteredCollider() = default;
  RegisteredCollider(const RegisteredCollider& other) = default;
  // The engine cannot call OnDisable once the derived part is gone, so leave here too.
  ~RegisteredCollider() override { Leave(); }

  bool isTrigger = false;

  // Colliders taking part in queries, in the order they were enabled.
  static const std::vector<Self*>& registered() { return Registry(); }

  // Joins the queries: runs whenever the collider becomes enabled and active.
  void OnEnable() override {
    auto& list = Registry();
    Self* self = static_cast<Self*>(this);
    if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
  }
  // Leaves the queries: runs whenever the collider stops being enabled and active.
  void OnDisable() override { Leave(); }

 private:
  static std::vector<Self*>& Registry() {
    static std::vector<Self*> list;
    return list;
  }
  // Compared as this base, which is still whole while the derived part is destroyed.
  void Leave() {
    std::erase_if(Registry(), [this](Self* c) { return static_cast<RegisteredCollider*>(c) == this; });
  }
};

}  // namespace engine
