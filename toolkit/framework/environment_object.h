#pragma once
// What the singleton registry keeps: anything it can close.
#include <string>

namespace vardeno::tools {

class IEnvironmentObject {
 public:
  virtual ~IEnvironmentObject() = default;
  // Called when the registry drops the object (replaced, or its environment closed).
  virtual void OnClose() = 0;
  // The object as the registry's description shows it: "name (type)" for scene components
  // and data assets, the type name for plain objects.
  virtual std::string EnvironmentText() const;
};

}  // namespace vardeno::tools
