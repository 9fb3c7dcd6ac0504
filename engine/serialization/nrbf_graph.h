#pragma once
// An object graph as the binary format stores it: class instances with named, typed
// members; strings; arrays. A Graph owns its objects; values point at them, so shared
// and (when allowed) cyclic references are plain pointers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/serialization/nrbf_result.h"
#include "engine/serialization/nrbf_types.h"

namespace engine::nrbf {

class GraphObject;
class ClassObject;
class StringObject;
class ArrayObject;

// A member's or element's value: null, a primitive, or an object of the graph.
class Value {
 public:
  Value() = default;
  Value(Primitive primitive) : _value(std::move(primitive)) {}
  Value(GraphObject* object) {
    if (object) _value = object;
  }

  bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
  bool IsPrimitive() const { return std::holds_alternative<Primitive>(_value); }
  bool IsObject() const { return std::holds_alternative<GraphObject*>(_value); }
  // Null unless the value is of that kind.
  const Primitive* primitive() const { return std::get_if<Primitive>(&_value); }
  GraphObject* object() const;
  ClassObject* classObject() const;
  StringObject* stringObject() const;
  ArrayObject* arrayObject() const;

  // "null", the primitive's text, a quoted string, or what the object is.
  std::string ToString() const;

 private:
  std::variant<std::monostate, Primitive, GraphObject*> _value;
};

enum class EObjectKind { Class, String, Array };

class GraphObject {
 public:
  virtual ~GraphObject() = default;
  GraphObject(const GraphObject&) = delete;
  GraphObject& operator=(const GraphObject&) = delete;

  EObjectKind kind() const { return _kind; }
  // The object id it had in the stream it was read from; 0 for objects built in code.
  int32_t id() const { return _id; }

  ClassObject* AsClass();
  const ClassObject* AsClass() const;
  StringObject* AsString();
  const StringObject* AsString() const;
  ArrayObject* AsArray();
  const ArrayObject* AsArray() const;

  // "class Ns.Foo", "string", "array of Int32" — for error messages.
  std::string Describe() const;

 protected:
  GraphObject(EObjectKind kind, int32_t id) : _kind(kind), _id(id) {}

 private:
  EObjectKind _kind;
  int32_t _id;
};

struct MemberInfo {
  std::string name;
  MemberType type;
};

// A class's metadata, shared by every instance that reuses it.
struct ClassInfo {
  std::string name;
  std::string libraryName;  // empty for a class of the core library
  std::vector<MemberInfo> members;
  bool typesKnown = true;   // false when read from a record without member types

  // -1 when there is no such member.
  int IndexOf(std::string_view memberName) const;
};

class ClassObject : public GraphObject {
 public:
  ClassObject(std::shared_ptr<const ClassInfo> info, bool valueType, int32_t id = 0);

  const ClassInfo& info() const { return *_info; }
  const std::shared_ptr<const ClassInfo>& sharedInfo() const { return _info; }
  const std::string& className() const { return _info->name; }
  const std::string& libraryName() const { return _info->libraryName; }
  // A value type (struct, enum) is written inline wherever it is held, without identity.
  bool isValueType() const { return _valueType; }
  void SetValueType(bool valueType) { _valueType = valueType; }

  size_t memberCount() const { return _values.size(); }
  const std::string& memberName(size_t index) const { return _info->members[index].name; }
  const MemberType& memberType(size_t index) const { return _info->members[index].type; }
  const Value& value(size_t index) const { return _values[index]; }
  void SetValue(size_t index, Value value) { _values[index] = std::move(value); }

  // Appends a member; the typed overloads declare the type the value implies.
  ClassObject& Add(std::string name, MemberType type, Value value);
  ClassObject& Add(std::string name, Primitive value);
  ClassObject& Add(std::string name, GraphObject* value);

  // Null when there is no such member.
  const Value* Find(std::string_view memberName) const;

  // Checks the class and library names (empty library: a class of the core library).
  Status ExpectClass(std::string_view className, std::string_view libraryName) const;

  // Typed member reads: each fails with a message naming the member when it is
  // missing or holds something else.
  Result<Primitive> GetPrimitive(std::string_view memberName, EPrimitiveType type) const;
  Result<bool> GetBoolean(std::string_view memberName) const;
  Result<uint8_t> GetByte(std::string_view memberName) const;
  Result<int16_t> GetInt16(std::string_view memberName) const;
  Result<int32_t> GetInt32(std::string_view memberName) const;
  Result<int64_t> GetInt64(std::string_view memberName) const;
  Result<float> GetSingle(std::string_view memberName) const;
  Result<double> GetDouble(std::string_view memberName) const;
  // A non-null string.
  Result<std::string> GetString(std::string_view memberName) const;
  // Any object, or null.
  Result<const GraphObject*> GetObject(std::string_view memberName) const;
  // A non-null class instance; with a class name, of that class.
  Result<const ClassObject*> GetClass(std::string_view memberName, std::string_view className = {}) const;
  // A non-null array.
  Result<const ArrayObject*> GetArray(std::string_view memberName) const;
  // An enum value as the runtime stores it: a value-type instance of the enum class
  // with one integral member "value__".
  Result<int64_t> GetEnum(std::string_view memberName, std::string_view enumClassName) const;
  // The live items (the first _size of _items) of a System.Collections.Generic.List`1.
  Result<std::vector<Value>> GetList(std::string_view memberName) const;

 private:
  void MakeInfoOwn();

  std::shared_ptr<const ClassInfo> _info;
  ClassInfo* _ownInfo = nullptr;  // set once this object holds a private, editable copy
  std::vector<Value> _values;
  bool _valueType;
};

class StringObject : public GraphObject {
 public:
  explicit StringObject(std::string value, int32_t id = 0)
      : GraphObject(EObjectKind::String, id), value(std::move(value)) {}

  std::string value;  // UTF-8 bytes as stored
};

class ArrayObject : public GraphObject {
 public:
  ArrayObject(MemberType elementType, EArrayShape shape, std::vector<int32_t> lengths,
              std::vector<int32_t> lowerBounds, std::vector<Value> elements, int32_t id = 0);

  MemberType elementType;
  EArrayShape shape;
  std::vector<int32_t> lengths;      // one per dimension
  std::vector<int32_t> lowerBounds;  // one per dimension, all 0 unless an offset shape
  std::vector<Value> elements;       // row-major

  int32_t rank() const { return static_cast<int32_t>(lengths.size()); }
  // Product of the lengths.
  int64_t ElementCount() const;
  // The declared type of a member that holds this array.
  MemberType TypeAsMember() const;
  // The runtime's name of the array type ("System.Int32[]", "Ns.Foo[,]").
  std::string RuntimeTypeName() const;
};

// Whether a member or element declared as `type` may hold `value`: a primitive slot
// only a primitive of its kind, string and array slots only null or such an object;
// Object and class slots anything.
bool Accepts(const MemberType& type, const Value& value);

// "System.Collections.Generic.List`1[[<element type>, <library>]]".
std::string ListClassName(const MemberType& elementType);
// The assembly-qualified element type inside a generic argument.
std::string AssemblyQualifiedName(const MemberType& type);

// The live items of a List`1 instance: checks _items, _size and the class name.
Result<std::vector<Value>> ListItems(const ClassObject& list);

class Graph {
 public:
  Graph() = default;
  Graph(Graph&&) = default;
  Graph& operator=(Graph&&) = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  ClassObject* NewClass(std::string className, std::string libraryName = {}, bool valueType = false);
  // An instance that shares existing metadata; its values start as nulls.
  ClassObject* NewClass(std::shared_ptr<const ClassInfo> info, bool valueType = false);
  StringObject* NewString(std::string value);
  // A one-dimensional, zero-based array.
  ArrayObject* NewArray(MemberType elementType, std::vector<Value> elements);
  ArrayObject* NewArray(MemberType elementType, EArrayShape shape, std::vector<int32_t> lengths,
                        std::vector<int32_t> lowerBounds, std::vector<Value> elements);
  // An enum value: a value-type instance of `className` holding `value` as "value__".
  ClassObject* NewEnum(std::string className, std::string libraryName, Primitive value);
  // A System.Collections.Generic.List`1 with members _items, _size and _version, as a
  // list grown by Add leaves them: capacity 0 (the runtime's shared empty array), else
  // 4 doubled until it fits, and _version the number of items. Slots past the items
  // hold `fill`, or the element kind's zero for primitive elements.
  ClassObject* NewList(MemberType elementType, std::vector<Value> items, int32_t capacity = -1,
                       int32_t version = -1, Value fill = {});

  void SetRoot(GraphObject* root) { _root = root; }
  GraphObject* root() const { return _root; }
  // The root as an instance of the named class, or why it is not one.
  Result<const ClassObject*> RootClass(std::string_view className, std::string_view libraryName) const;

  const std::vector<std::unique_ptr<GraphObject>>& objects() const { return _objects; }

  // Used by the reader to keep objects with their stream ids.
  template <class T, class... Args>
  T* Adopt(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    _objects.push_back(std::move(object));
    return raw;
  }

 private:
  std::vector<std::unique_ptr<GraphObject>> _objects;
  std::map<std::string, ArrayObject*> _emptyListArrays;
  GraphObject* _root = nullptr;
};

}  // namespace engine::nrbf
