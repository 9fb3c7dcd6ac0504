#pragma once
// Identifies a C++ type in the singleton registry, with the names the log and the
// "[SINGLETON]" objects show.
#include <string>
#include <typeindex>
#include <typeinfo>

namespace vardeno::tools {

struct TypeKey {
  std::type_index index;
  // Qualified name ("vardeno::tools::CoroutineHolder").
  std::string fullName;
  // Unqualified name ("CoroutineHolder").
  std::string name;

  template <class T>
  static TypeKey Of() {
    return FromTypeInfo(typeid(T));
  }
  static TypeKey FromTypeInfo(const std::type_info& info);

  bool operator==(const TypeKey& o) const { return index == o.index; }
};

// The qualified name of a type as written in C++.
std::string DemangledName(const std::type_info& info);
// The last part of a qualified name, template arguments left as they are.
std::string ShortTypeName(const std::string& qualified);

}  // namespace vardeno::tools
