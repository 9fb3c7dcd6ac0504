#pragma once
// What the 3D and the 2D colliders share: the trigger flag and the list of colliders of one
// kind that take part in queries (enabled and active), in the order they were enabled.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"

namespace engine {

template <class Self>
class RegisteredCollider : public Component {
 public:
  RegisteredCollider() = default;
  RegisteredCollider(const RegisteredCollider& other) = default;
  // The engine cannot call OnDisable once the derived part is gone, so leave here too.
  ~RegisteredCollider() override { Registry().Remove(_slot); }

  bool isTrigger = false;

  // Colliders taking part in queries, in the order they were enabled.
  static const std::vector<Self*>& registered() { return Registry().items(); }

  // Joins the queries: runs whenever the collider becomes enabled and active.
  void OnEnable() override { Registry().Add(static_cast<Self*>(this), _slot); }
  // Leaves the queries: runs whenever the collider stops being enabled and active.
  void OnDisable() override { Registry().Remove(_slot); }

 private:
  // Adding and removing take the same time however many colliders there are.
  static EnabledList<Self>& Registry() {
    static auto* list = new EnabledList<Self>();  // colliders may outlive static teardown
    return *list;
  }
  typename EnabledList<Self>::Slot _slot;
};

}  // namespace engine
