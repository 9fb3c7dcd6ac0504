#pragma once
// A named resource of a controller (a sound recipe, an interaction); playing it makes a player.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "toolkit/framework/guid_select.h"

namespace vardeno::tools {

class Controller;

class Container {
 public:
  virtual ~Container() = default;
  GUIDSelect name;
  // The owning controller (set by the controller when it wakes, if not authored).
  engine::Ref<Controller> reference;

  const std::string& Id() const { return name.value; }
  std::string Name() const {
    GUIDs* table = name.Table();
    return table ? table->NameFromId(name.value) : std::string();
  }
};

template <class TPlayer>
class ContainerOf : public Container {
 public:
  using PlayerType = TPlayer;
  // Plays on the controller's transform; may return none.
  virtual std::shared_ptr<TPlayer> Play(engine::Transform& target) = 0;
};

}  // namespace vardeno::tools
