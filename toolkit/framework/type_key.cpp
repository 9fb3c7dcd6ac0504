/*
 * Builds type keys whose equality rests on the type index alone, with the names carried along as
 * readable text.
 */
#include "toolkit/framework/type_key.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vardeno::tools {

std::string DemangledName(const std::type_info& info) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free. If it fails, the raw name is
  // returned instead.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
  return (status == 0 && text) ? std::string(text.get()) : std::string(info.name());
}

// For "a::Box<b::Item>" start becomes 3 and the inner "::" is skipped at depth 1, giving
// "Box<b::Item>".
std::string ShortTypeName(const std::string& qualified) {
  // The last "::" outside template arguments.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < qualified.size(); ++i) {
    char c = qualified[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') start = i + 2;
  }
  return qualified.substr(start);
}

TypeKey TypeKey::FromTypeInfo(const std::type_info& info) {
  std::string full = DemangledName(info);
  std::string shortName = ShortTypeName(full);
  return TypeKey{std::type_index(info), std::move(full), std::move(shortName)};
}

}  // namespace vardeno::tools
