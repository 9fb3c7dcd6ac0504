/*
 * Builds and reads an object graph in which one Graph owns every object and each Value holds null,
 * a primitive or a plain pointer to one of them. Creation goes through the New methods to Adopt,
 * which stores the object and returns its raw pointer; those pointers stay usable only while the
 * owning Graph keeps its objects. A ClassObject pairs its values by index with the members of a
 * ClassInfo that several instances may share, so adding a member first detaches a private copy.
 * Typed reads go from Find through GetPrimitive or GetObject, and a failure travels up as a
 * message naming the member.
 */
#include "engine/serialization/nrbf_graph.h"

#include <limits>

namespace engine::nrbf {

namespace {

// Both ListClassName, which builds names, and ListItems, which recognizes them, rely on this text.
// The opening brackets are part of the match, so a name that merely begins with the same letters
// is not taken for a list.
constexpr std::string_view LIST_PREFIX = "System.Collections.Generic.List`1[[";

std::string Quote(std::string_view name) { return "'" + std::string(name) + "'"; }

// Derives a declared type from what the value holds now. A null carries no type of its own, so it
// falls through to Object; to declare a null member as, say, a string, pass the type to Add
// explicitly.
MemberType TypeOfValue(const Value& value) {
  if (const Primitive* p = value.primitive()) return MemberType::Primitive(p->type());
  if (const GraphObject* object = value.object()) {
    switch (object->kind()) {
      case EObjectKind::String: return MemberType::String();
      case EObjectKind::Array: return object->AsArray()->TypeAsMember();
      case EObjectKind::Class: {
        const ClassObject* c = object->AsClass();
        return MemberType::ClassIn(c->className(), c->libraryName());
      }
    }
  }
  return MemberType::Object();
}

// Doubles from 4 until the count fits: 3 items give 4, 5 give 8, 9 give 16. Zero stays zero, which
// NewList takes as the signal to use a shared empty array.
int32_t GrownCapacity(size_t count) {
  if (count == 0) return 0;
  int64_t capacity = 4;
  while (capacity < static_cast<int64_t>(count)) capacity *= 2;
  // The doubling runs in 64 bits because it can reach 2147483648, one more than int32_t holds;
  // that case is clamped to 2147483647.
  return static_cast<int32_t>(std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---- Value ----

GraphObject* Value::object() const {
  auto p = std::get_if<GraphObject*>(&_value);
  return p ? *p : nullptr;
}

// Null covers three cases alike: a null value, a primitive, and an object of another kind. A
// caller that must tell them apart has to test IsNull or IsPrimitive first, as GetPrimitive and
// GetObject do.
ClassObject* Value::classObject() const {
  GraphObject* o = object();
  return o ? o->AsClass() : nullptr;
}

StringObject* Value::stringObject() const {
  GraphObject* o = object();
  return o ? o->AsString() : nullptr;
}

ArrayObject* Value::arrayObject() const {
  GraphObject* o = object();
  return o ? o->AsArray() : nullptr;
}

// Goes one level deep: an array or class instance is only named, its contents are not visited, so
// a cyclic graph cannot cause endless recursion here.
std::string Value::ToString() const {
  if (const Primitive* p = primitive()) return p->ToString();
  const GraphObject* o = object();
  if (!o) return "null";
  if (const StringObject* s = o->AsString()) return "\"" + s->value + "\"";
  return o->Describe();
}

// ---- GraphObject ----

ClassObject* GraphObject::AsClass() {
  // The static_cast is valid because each derived constructor passes its own kind to GraphObject
  // and nothing changes it later. A new derived class needs a kind of its own, or these casts
  // would reinterpret the wrong type.
  return _kind == EObjectKind::Class ? static_cast<ClassObject*>(this) : nullptr;
}
const ClassObject* GraphObject::AsClass() const {
  return _kind == EObjectKind::Class ? static_cast<const ClassObject*>(this) : nullptr;
}
StringObject* GraphObject::AsString() {
  return _kind == EObjectKind::String ? static_cast<StringObject*>(this) : nullptr;
}
const StringObject* GraphObject::AsString() const {
  return _kind == EObjectKind::String ? static_cast<const StringObject*>(this) : nullptr;
}
ArrayObject* GraphObject::AsArray() {
  return _kind == EObjectKind::Array ? static_cast<ArrayObject*>(this) : nullptr;
}
const ArrayObject* GraphObject::AsArray() const {
  return _kind == EObjectKind::Array ? static_cast<const ArrayObject*>(this) : nullptr;
}

std::string GraphObject::Describe() const {
  switch (_kind) {
    case EObjectKind::String: return "a string";
    case EObjectKind::Array: return "an array " + AsArray()->RuntimeTypeName();
    case EObjectKind::Class: return "an instance of " + AsClass()->className();
  }
  return "an object";
}

// ---- ClassInfo / ClassObject ----

int ClassInfo::IndexOf(std::string_view memberName) const {
  // With duplicate names the first member wins; later ones can be reached only by index.
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].name == memberName) return static_cast<int>(i);
  }
  return -1;
}

ClassObject::ClassObject(std::shared_ptr<const ClassInfo> info, bool valueType, int32_t id)
    : GraphObject(EObjectKind::Class, id), _info(std::move(info)), _valueType(valueType) {
  // Replacing null metadata with an empty one lets every accessor dereference _info without a
  // check.
  if (!_info) _info = std::make_shared<ClassInfo>();
  // Establishes the rule that _values and _info->members have the same length; index-based access
  // and Find depend on it. All values start as null, whatever types the members declare.
  _values.resize(_info->members.size());
}

void ClassObject::MakeInfoOwn() {
  // A private copy may be edited in place only while nobody else holds it. If sharedInfo() has
  // since handed it to another instance, the count exceeds 1 and a fresh copy is made, so the
  // other instance does not gain a member without a matching value.
  if (_ownInfo && _info.use_count() == 1) return;
  auto copy = std::make_shared<ClassInfo>(*_info);
  // The editable pointer is taken before the move, since _info itself only gives const access. It
  // stays valid because _info keeps the same copy alive.
  _ownInfo = copy.get();
  _info = std::move(copy);
}

ClassObject& ClassObject::Add(std::string name, MemberType type, Value value) {
  MakeInfoOwn();
  // The member and its value are appended together to keep both lists the same length. Growing
  // _values can move its elements, so pointers obtained earlier from Find must not be used after
  // an Add.
  _ownInfo->members.push_back({std::move(name), std::move(type)});
  _values.push_back(std::move(value));
  return *this;
}

ClassObject& ClassObject::Add(std::string name, Primitive value) {
  // The type is read in its own statement because argument evaluation order is unspecified: inside
  // the call, the value could already have been moved from.
  MemberType type = MemberType::Primitive(value.type());
  return Add(std::move(name), std::move(type), Value(std::move(value)));
}

// A null pointer becomes a null Value, and the member is then declared as Object.
ClassObject& ClassObject::Add(std::string name, GraphObject* value) {
  Value v(value);
  MemberType type = TypeOfValue(v);
  return Add(std::move(name), std::move(type), std::move(v));
}

const Value* ClassObject::Find(std::string_view memberName) const {
  int index = _info->IndexOf(memberName);
  return index < 0 ? nullptr : &_values[static_cast<size_t>(index)];
}

Status ClassObject::ExpectClass(std::string_view className, std::string_view libraryName) const {
  // An empty library name and MSCORLIB_NAME count as the same library in either direction, because
  // metadata may carry either form. Any other library must match exactly.
  bool libraryMatches = libraryName == this->libraryName() ||
                        (libraryName == MSCORLIB_NAME && this->libraryName().empty()) ||
                        (libraryName.empty() && this->libraryName() == MSCORLIB_NAME);
  if (className == this->className() && libraryMatches) return {};
  auto library = [](std::string_view name) {
    return name.empty() ? std::string("the core library") : "library " + Quote(name);
  };
  return Fail("expected class " + Quote(className) + " of " + library(libraryName) + ", found class " +
              Quote(this->className()) + " of " + library(this->libraryName()));
}

Result<Primitive> ClassObject::GetPrimitive(std::string_view memberName, EPrimitiveType type) const {
  const Value* v = Find(memberName);
  if (!v) return Fail("member " + Quote(memberName) + " is missing from " + className());
  const Primitive* p = v->primitive();
  if (!p) {
    // Dereferencing object() is safe here: the value is not a primitive, so once null is ruled out
    // it must hold an object.
    std::string held = v->IsNull() ? "null" : v->object()->Describe();
    return Fail("member " + Quote(memberName) + " holds " + held + ", not " + std::string(ToString(type)));
  }
  // Kinds must match exactly and nothing is widened: GetInt32 on an Int16 member fails, even
  // though the number would fit.
  if (p->type() != type) {
    return Fail("member " + Quote(memberName) + " is " + std::string(ToString(p->type())) + ", not " +
                std::string(ToString(type)));
  }
  return *p;
}

Result<bool> ClassObject::GetBoolean(std::string_view memberName) const {
  auto p = GetPrimitive(memberName, EPrimitiveType::Boolean);
  if (!p) return Fail(p.error());
  return p->AsBoolean();
}

Result<uint8_t> ClassObject::GetByte(std::string_view memberName) const {
  auto p = GetPrimitive(memberName, EPrimitiveType::Byte);
  if (!p) return Fail(p.error());
  return static_cast<uint8_t>(p->bits());
}

Result<int16_t> ClassObject::GetInt16(std::string_view memberName) const {
  auto p = GetPrimitive(memberName, EPrimitiveType::Int16);
  if (!p) return Fail(p.error());
  return static_cast<int16_t>(p->AsInt64());
}

Result<int32_t> ClassObject::GetInt32(std::string_view memberName) const {
  auto p = GetPrimitive(memberName, EPrimitiveType::Int32);
  if (!p) return Fail(p.error());
  return static_cast<int32_t>(p->AsInt64());
}

Result<int64_t> ClassObject::GetInt64(std::string_view memberName) const {
  auto p = GetPrimitive(memberName, EPrimitiveType::Int64);
  if (!p) return Fail(p.error());
  return p->AsInt64();
}

Result<float> ClassObject::GetSingle(std::string_view memberName) const {
  auto p = GetPrimitive(memberName, EPrimitiveType::Single);
  if (!p) return Fail(p.error());
  return static_cast<float>(p->AsDouble());
}

Result<double> ClassObject::GetDouble(std::string_view memberName) const {
  auto p = GetPrimitive(memberName, EPrimitiveType::Double);
  if (!p) return Fail(p.error());
  return p->AsDouble();
}

// A null member counts as success and yields a null pointer. Callers therefore make two tests:
// !object for a failed read, then !*object for a null member.
Result<const GraphObject*> ClassObject::GetObject(std::string_view memberName) const {
  const Value* v = Find(memberName);
  if (!v) return Fail("member " + Quote(memberName) + " is missing from " + className());
  if (v->IsPrimitive()) {
    return Fail("member " + Quote(memberName) + " holds a " + std::string(ToString(v->primitive()->type())) +
                ", not an object");
  }
  return static_cast<const GraphObject*>(v->object());
}

Result<std::string> ClassObject::GetString(std::string_view memberName) const {
  auto object = GetObject(memberName);
  if (!object) return Fail(object.error());
  if (!*object) return Fail("member " + Quote(memberName) + " is null");
  const StringObject* s = (*object)->AsString();
  if (!s) return Fail("member " + Quote(memberName) + " holds " + (*object)->Describe() + ", not a string");
  return s->value;
}

Result<const ClassObject*> ClassObject::GetClass(std::string_view memberName, std::string_view name) const {
  auto object = GetObject(memberName);
  if (!object) return Fail(object.error());
  if (!*object) return Fail("member " + Quote(memberName) + " is null");
  const ClassObject* c = (*object)->AsClass();
  if (!c) return Fail("member " + Quote(memberName) + " holds " + (*object)->Describe() + ", not a class instance");
  // Only the class name is compared, not the library; an empty name accepts any class. Use
  // ExpectClass on the result when the library matters too.
  if (!name.empty() && c->className() != name) {
    return Fail("member " + Quote(memberName) + " holds " + c->Describe() + ", not an instance of " +
                std::string(name));
  }
  return c;
}

Result<const ArrayObject*> ClassObject::GetArray(std::string_view memberName) const {
  auto object = GetObject(memberName);
  if (!object) return Fail(object.error());
  if (!*object) return Fail("member " + Quote(memberName) + " is null");
  const ArrayObject* a = (*object)->AsArray();
  if (!a) return Fail("member " + Quote(memberName) + " holds " + (*object)->Describe() + ", not an array");
  return a;
}

Result<int64_t> ClassObject::GetEnum(std::string_view memberName, std::string_view enumClassName) const {
  auto c = GetClass(memberName, enumClassName);
  if (!c) return Fail(c.error());
  const Value* inner = (*c)->Find("value__");
  const Primitive* p = inner ? inner->primitive() : nullptr;
  // The single-member test keeps an ordinary class that happens to have a 'value__' member from
  // passing as an enum.
  if (!p || (*c)->memberCount() != 1) {
    return Fail("member " + Quote(memberName) + " is not an enum value (no single 'value__' member)");
  }
  // Any integer width is accepted, since an enum's underlying type can vary; Boolean, Char and
  // floating-point kinds are refused.
  switch (p->type()) {
    case EPrimitiveType::Byte:
    case EPrimitiveType::SByte:
    case EPrimitiveType::Int16:
    case EPrimitiveType::UInt16:
    case EPrimitiveType::Int32:
    case EPrimitiveType::UInt32:
    case EPrimitiveType::Int64:
    case EPrimitiveType::UInt64: return p->AsInt64();
    default: return Fail("member " + Quote(memberName) + " enum value is not an integer");
  }
}

Result<std::vector<Value>> ClassObject::GetList(std::string_view memberName) const {
  // No class name is passed because a list's name changes with its element type; ListItems checks
  // the prefix instead. Its errors do not know which member was read, so the name is put in front
  // here.
  auto c = GetClass(memberName);
  if (!c) return Fail(c.error());
  auto items = ListItems(**c);
  if (!items) return Fail("member " + Quote(memberName) + ": " + items.error());
  return items;
}

// ---- ArrayObject ----

ArrayObject::ArrayObject(MemberType elementType, EArrayShape shape, std::vector<int32_t> lengths,
                         std::vector<int32_t> lowerBounds, std::vector<Value> elements, int32_t id)
    : GraphObject(EObjectKind::Array, id),
      elementType(std::move(elementType)),
      shape(shape),
      lengths(std::move(lengths)),
      lowerBounds(std::move(lowerBounds)),
      elements(std::move(elements)) {
  // The parameters share the fields' names and have been moved from, so this-> is needed to reach
  // the stored vectors. Missing bounds become 0: lengths {2, 3} with no bounds give {0, 0}.
  if (this->lowerBounds.size() != this->lengths.size()) this->lowerBounds.resize(this->lengths.size(), 0);
}

int64_t ArrayObject::ElementCount() const {
  int64_t count = 1;
  for (int32_t length : lengths) {
    if (length <= 0) return 0;
    // Dividing before multiplying detects overflow without causing it; the result then saturates
    // at the int64_t maximum.
    if (count > std::numeric_limits<int64_t>::max() / length) return std::numeric_limits<int64_t>::max();
    count *= length;
  }
  // An array without dimensions holds nothing, although the running product would still be 1.
  return lengths.empty() ? 0 : count;
}

std::string ArrayObject::RuntimeTypeName() const {
  std::string name = elementType.RuntimeTypeName();
  switch (shape) {
    case EArrayShape::Single:
    case EArrayShape::Jagged: return name + "[]";
    case EArrayShape::SingleOffset:
    // The runtime writes a one-dimensional array with a nonzero lower bound as "[*]" to tell it
    // from the zero-based "[]".
    case EArrayShape::JaggedOffset: return name + (rank() == 1 ? "[*]" : "[]");
    case EArrayShape::Rectangular:
    case EArrayShape::RectangularOffset:
      // One comma fewer than the rank: rank 2 gives "[,]", rank 3 gives "[,,]". The max keeps a
      // rank of 0 from turning into a huge unsigned length.
      return name + "[" + std::string(static_cast<size_t>(std::max(rank() - 1, 0)), ',') + "]";
  }
  return name + "[]";
}

MemberType ArrayObject::TypeAsMember() const {
  // Only plain one-dimensional arrays of primitives, strings or objects have dedicated member
  // types. Everything else is declared by its runtime type name, with the element's library when
  // the element is a Class.
  if (shape == EArrayShape::Single && rank() == 1) {
    switch (elementType.binaryType) {
      case EBinaryType::Primitive: return MemberType::PrimitiveArray(elementType.primitiveType);
      case EBinaryType::String: return MemberType::StringArray();
      case EBinaryType::Object: return MemberType::ObjectArray();
      default: break;
    }
  }
  if (elementType.binaryType == EBinaryType::Class) return MemberType::Class(RuntimeTypeName(), elementType.libraryName);
  return MemberType::SystemClass(RuntimeTypeName());
}

bool Accepts(const MemberType& type, const Value& value) {
  // Must come before the null test: a primitive slot has no way to hold null.
  if (type.binaryType == EBinaryType::Primitive) {
    return value.primitive() && value.primitive()->type() == type.primitiveType;
  }
  if (value.IsNull()) return true;
  switch (type.binaryType) {
    case EBinaryType::String: return value.stringObject() != nullptr;
    // Array slots are checked by element type alone; shape and rank are not compared.
    case EBinaryType::StringArray: {
      const ArrayObject* a = value.arrayObject();
      return a && a->elementType.binaryType == EBinaryType::String;
    }
    case EBinaryType::ObjectArray: {
      const ArrayObject* a = value.arrayObject();
      return a && a->elementType.binaryType == EBinaryType::Object;
    }
    case EBinaryType::PrimitiveArray: {
      const ArrayObject* a = value.arrayObject();
      return a && a->elementType.binaryType == EBinaryType::Primitive &&
             a->elementType.primitiveType == type.primitiveType;
    }
    default: return true;
  }
}

// ---- Lists ----

std::string AssemblyQualifiedName(const MemberType& type) {
  std::string library =
      type.binaryType == EBinaryType::Class ? type.libraryName : std::string(MSCORLIB_NAME);
  return type.RuntimeTypeName() + ", " + library;
}

std::string ListClassName(const MemberType& elementType) {
  return std::string(LIST_PREFIX) + AssemblyQualifiedName(elementType) + "]]";
}

Result<std::vector<Value>> ListItems(const ClassObject& list) {
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  if (list.className().rfind(LIST_PREFIX, 0) != 0) {
    return Fail("expected a System.Collections.Generic.List`1, found " + list.Describe());
  }
  auto items = list.GetArray("_items");
  if (!items) return Fail(items.error());
  auto size = list.GetInt32("_size");
  if (!size) return Fail(size.error());
  const ArrayObject& array = **items;
  if (array.rank() != 1) return Fail("list storage is not one-dimensional");
  // The sign is tested first, as a negative size cast to size_t would become huge. A _size equal
  // to the storage length is valid.
  if (*size < 0 || static_cast<size_t>(*size) > array.elements.size()) {
    return Fail("list size " + std::to_string(*size) + " exceeds its storage of " +
                std::to_string(array.elements.size()));
  }
  // Slots past _size are spare capacity and are left out: _size 5 over 8 slots returns 5 values.
  // The vector is a copy, but object values in it still point into the graph.
  return std::vector<Value>(array.elements.begin(), array.elements.begin() + *size);
}

// ---- Graph ----

ClassObject* Graph::NewClass(std::string className, std::string libraryName, bool valueType) {
  auto info = std::make_shared<ClassInfo>();
  info->name = std::move(className);
  // The core library is stored as an empty name, the form ClassInfo documents.
  info->libraryName = libraryName == MSCORLIB_NAME ? std::string() : std::move(libraryName);
  return Adopt<ClassObject>(std::move(info), valueType);
}

ClassObject* Graph::NewClass(std::shared_ptr<const ClassInfo> info, bool valueType) {
  return Adopt<ClassObject>(std::move(info), valueType);
}

StringObject* Graph::NewString(std::string value) { return Adopt<StringObject>(std::move(value)); }

ArrayObject* Graph::NewArray(MemberType elementType, std::vector<Value> elements) {
  // The length is taken here, before elements is moved into the new array.
  std::vector<int32_t> lengths{static_cast<int32_t>(elements.size())};
  EArrayShape shape = elementType.isArrayType() ? EArrayShape::Jagged : EArrayShape::Single;
  return Adopt<ArrayObject>(std::move(elementType), shape, std::move(lengths), std::vector<int32_t>{0},
                            std::move(elements));
}

ArrayObject* Graph::NewArray(MemberType elementType, EArrayShape shape, std::vector<int32_t> lengths,
                             std::vector<int32_t> lowerBounds, std::vector<Value> elements) {
  return Adopt<ArrayObject>(std::move(elementType), shape, std::move(lengths), std::move(lowerBounds),
                            std::move(elements));
}

ClassObject* Graph::NewEnum(std::string className, std::string libraryName, Primitive value) {
  ClassObject* e = NewClass(std::move(className), std::move(libraryName), true);
  // The member takes the primitive's own kind, so an enum built from a Byte stays a Byte.
  e->Add("value__", std::move(value));
  return e;
}

ClassObject* Graph::NewList(MemberType elementType, std::vector<Value> items, int32_t capacity, int32_t version,
                            Value fill) {
  // Captured before items is padded or moved; afterwards its size would be the capacity, not the
  // number of live items.
  int32_t size = static_cast<int32_t>(items.size());
  // Handles both the default of -1 and a requested capacity too small for the items.
  if (capacity < size) capacity = GrownCapacity(items.size());
  if (version < 0) version = size;

  ArrayObject* storage = nullptr;
  if (capacity == 0) {
    // Every empty list of one element type shares the runtime's one empty array.
    std::string key = elementType.ToString();
    // Lists that share this array see each other's changes to it, so it must not be filled in
    // place. The map holds plain pointers; the array itself is owned through _objects.
    auto found = _emptyListArrays.find(key);
    if (found != _emptyListArrays.end()) {
      storage = found->second;
    } else {
      storage = NewArray(elementType, {});
      _emptyListArrays.emplace(std::move(key), storage);
    }
  } else {
    // Accepts refuses null in a primitive slot, so unused slots need a real zero of the element's
    // kind.
    if (fill.IsNull() && elementType.binaryType == EBinaryType::Primitive) {
      fill = Primitive::Zero(elementType.primitiveType);
    }
    // Capacity is at least the item count here, so this only pads. Five Int32 items with defaults
    // give 8 slots, the last three zero, with _size and _version both 5.
    items.resize(static_cast<size_t>(capacity), fill);
    storage = NewArray(elementType, std::move(items));
  }

  ClassObject* list = NewClass(ListClassName(elementType));
  list->Add("_items", storage);
  list->Add("_size", Primitive::Int32(size));
  list->Add("_version", Primitive::Int32(version));
  return list;
}

Result<const ClassObject*> Graph::RootClass(std::string_view className, std::string_view libraryName) const {
  // A missing root is reported separately, before _root is dereferenced.
  if (!_root) return Fail("the graph has no root object");
  const ClassObject* c = _root->AsClass();
  if (!c) return Fail("the root is " + _root->Describe() + ", not an instance of " + std::string(className));
  Status check = c->ExpectClass(className, libraryName);
  if (!check) return Fail(check.error());
  return c;
}

}  // namespace engine::nrbf
