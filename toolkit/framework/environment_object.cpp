/*
 * Builds the display text of a registry entry, trying a scene component first, then a data asset,
 * then the bare type name.
 */
#include "toolkit/framework/environment_object.h"

#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "toolkit/framework/type_key.h"

namespace vardeno::tools {

std::string IEnvironmentObject::EnvironmentText() const {
  // Dereferencing a polymorphic object makes typeid give its most derived type.
  std::string type = DemangledName(typeid(*this));
  if (auto* c = dynamic_cast<const engine::Component*>(this)) return c->gameObject().name + " (" + type + ")";
  if (auto* a = dynamic_cast<const engine::Asset*>(this)) return a->name + " (" + type + ")";
  return type;
}

}  // namespace vardeno::tools
