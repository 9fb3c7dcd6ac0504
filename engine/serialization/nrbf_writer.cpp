/*
 * Turns an object graph into bytes by working through a queue instead of recursing over
 * references. Run pops one object at a time; WriteClass and WriteArray write its record and pass
 * its values to WriteSlot, which writes a value in place or schedules it and leaves a reference.
 * Object and library ids come from one counter, so the order of Id and RegisterLibrary calls
 * decides the numbers in the output. Nulls in arrays are held back as a count, which must be
 * flushed before another record goes out. The first error stops the loops, and the partial bytes
 * are dropped.
 */
#include "engine/serialization/nrbf_writer.h"

#include <deque>
#include <limits>
#include <unordered_map>

#include "engine/serialization/nrbf_bytes.h"

namespace engine::nrbf {

namespace {

// WriteClass recurses only for value types held in place, so this bounds the stack; a value type
// that contains itself would otherwise never end. Level 0 is a queued object, and level 64 is the
// deepest accepted.
constexpr int MAX_INLINE_DEPTH = 64;

void WriteRecord(ByteWriter& out, ERecordType type) { out.WriteByte(static_cast<uint8_t>(type)); }

// Two classes can share a name yet differ in library or members, and reusing the wrong record
// would make the values be read with the wrong layout. Member order counts, since values are
// written by position without names.
bool SameMetadata(const ClassInfo& a, const ClassInfo& b) {
  if (a.libraryName != b.libraryName || a.members.size() != b.members.size()) return false;
  for (size_t i = 0; i < a.members.size(); ++i) {
    if (a.members[i].name != b.members[i].name || !(a.members[i].type == b.members[i].type)) return false;
  }
  return true;
}

// The library of an object's runtime type (arrays: their element type's).
std::string_view LibraryOf(const GraphObject& object) {
  if (const ClassObject* c = object.AsClass()) return c->libraryName();
  if (const ArrayObject* a = object.AsArray()) {
    if (a->elementType.binaryType == EBinaryType::Class) return a->elementType.libraryName;
  }
  return {};
}

// The library of the runtime type of what a slot holds; for null, the declared type's.
std::string_view LibraryOf(const Value& value, const MemberType& declared) {
  if (const GraphObject* object = value.object()) return LibraryOf(*object);
  if (value.IsNull() && declared.binaryType == EBinaryType::Class) return declared.libraryName;
  return {};
}

// Serves one Run: the id counter and the tables are not reset afterwards, and the output is moved
// out. The tables hold raw pointers into the graph, so it must stay alive and unchanged until Run
// returns.
class Writer {
 public:
  Result<std::vector<uint8_t>> Run(const GraphObject& root) {
    int32_t rootId = Id(&root, false).id;
    WriteRecord(_out, ERecordType::SerializedStreamHeader);
    _out.WriteInt32(rootId);
    _out.WriteInt32(-1);
    _out.WriteInt32(1);
    _out.WriteInt32(0);

    _queue.push_back({&root, true});
    while (!_queue.empty() && _error.empty()) {
      Queued next = _queue.front();
      _queue.pop_front();
      // Objects queued from array elements have their library written as they come out.
      if (next.fromElement) RegisterLibrary(LibraryOf(*next.object));
      WriteStandalone(*next.object, _ids.at(next.object));
    }
    if (!_error.empty()) return Error{_error};
    WriteRecord(_out, ERecordType::MessageEnd);
    return std::move(_out.bytes());
  }

 private:
  struct IdResult {
    int32_t id;
    bool isNew;
  };
  struct Queued {
    const GraphObject* object;
    bool fromElement;
  };
  struct Metadata {
    const ClassInfo* info;
    int32_t id;
  };

  bool Fail(std::string message) {
    if (_error.empty()) _error = std::move(message);
    return false;
  }

  // The runtime's id assignment: one counter shared by objects, inline value types and
  // libraries; asking again for the object just asked for costs nothing, any other
  // question moves the counter on, even when the object already has an id.
  IdResult Id(const GraphObject* object, bool inlineValue) {
    // Example: after A got 1 and B got 2, asking for A returns 1 but uses up 3, so the next new
    // object gets 4. Asking for A again straight away would use up nothing more.
    if (!inlineValue && object == _previous) return {_previousId, false};
    if (_currentId == std::numeric_limits<int32_t>::max()) {
      Fail("the graph needs more object ids than the format has");
      return {_previousId, false};
    }
    int32_t counter = _currentId++;
    // Inline values enter neither the table nor the shortcut, so one value type object met twice
    // gets two ids, such as -5 and -6.
    if (inlineValue) return {-counter, false};
    auto [it, inserted] = _ids.emplace(object, counter);
    _previous = object;
    _previousId = it->second;
    return {it->second, inserted};
  }

  // Writes the held-back nulls in the shortest form: 1 as a plain null, 2 to 255 with a one-byte
  // count, 256 and up with a four-byte count. It has to run before the next record, or the nulls
  // would land after the element that follows them.
  void FlushNulls() {
    if (_pendingNulls == 0) return;
    if (_pendingNulls == 1) {
      WriteRecord(_out, ERecordType::ObjectNull);
    } else if (_pendingNulls < 256) {
      WriteRecord(_out, ERecordType::ObjectNullMultiple256);
      _out.WriteByte(static_cast<uint8_t>(_pendingNulls));
    } else {
      WriteRecord(_out, ERecordType::ObjectNullMultiple);
      _out.WriteInt32(static_cast<int32_t>(_pendingNulls));
    }
    _pendingNulls = 0;
  }

  void RegisterLibrary(std::string_view name) {
    if (name.empty() || name == MSCORLIB_NAME || _libraries.count(std::string(name))) return;
    if (_currentId == std::numeric_limits<int32_t>::max()) {
      Fail("the graph needs more object ids than the format has");
      return;
    }
    int32_t id = _currentId++;
    // The runtime keys libraries by a fresh string, which also ends the "same object again" shortcut.
    _previous = nullptr;
    _libraries.emplace(std::string(name), id);
    // A library record can come in the middle of an array, ahead of an inline element, so the
    // nulls already passed must go first.
    FlushNulls();
    WriteRecord(_out, ERecordType::BinaryLibrary);
    _out.WriteInt32(id);
    _out.WriteLengthPrefixedString(name);
  }

  // 0 means the name was never registered. CheckType, together with the RegisterLibrary calls in
  // WriteClass and WriteArray, keeps that 0 out of the finished stream.
  int32_t LibraryId(std::string_view name) {
    auto found = _libraries.find(std::string(name));
    return found == _libraries.end() ? 0 : found->second;
  }

  int32_t Schedule(const GraphObject* object, bool fromElement) {
    IdResult r = Id(object, false);
    if (r.isNew) _queue.push_back({object, fromElement});
    return r.id;
  }

  void WriteStandalone(const GraphObject& object, int32_t id) {
    switch (object.kind()) {
      // Reached only for a string root; WriteSlot writes other strings in place and never queues
      // them.
      case EObjectKind::String:
        WriteRecord(_out, ERecordType::BinaryObjectString);
        _out.WriteInt32(id);
        _out.WriteLengthPrefixedString(object.AsString()->value);
        return;
      case EObjectKind::Array: WriteArray(*object.AsArray(), id); return;
      case EObjectKind::Class: WriteClass(*object.AsClass(), id, 0); return;
    }
  }

  // Rejects declared types that cannot be encoded, before their record is begun. A user class with
  // an empty or core library name would leave WriteTypeInfo without a library id.
  bool CheckType(const MemberType& type, const std::string& where) {
    switch (type.binaryType) {
      case EBinaryType::Primitive:
      case EBinaryType::PrimitiveArray:
        if (!IsValuePrimitive(type.primitiveType)) return Fail(where + " has no valid primitive type");
        return true;
      case EBinaryType::Class:
        if (type.libraryName.empty() || type.libraryName == MSCORLIB_NAME) {
          return Fail(where + " is declared a user class without a user library");
        }
        return true;
      default: return true;
    }
  }

  void WriteTypeInfo(const MemberType& type) {
    switch (type.binaryType) {
      case EBinaryType::Primitive:
      case EBinaryType::PrimitiveArray: _out.WriteByte(static_cast<uint8_t>(type.primitiveType)); break;
      case EBinaryType::SystemClass: _out.WriteLengthPrefixedString(type.className); break;
      case EBinaryType::Class:
        _out.WriteLengthPrefixedString(type.className);
        _out.WriteInt32(LibraryId(type.libraryName));
        break;
      default: break;
    }
  }

  void WriteClass(const ClassObject& c, int32_t id, int depth) {
    if (depth > MAX_INLINE_DEPTH) {
      Fail("value types nest more than " + std::to_string(MAX_INLINE_DEPTH) + " levels deep in " + c.className());
      return;
    }
    const ClassInfo& info = c.info();
    for (size_t i = 0; i < info.members.size(); ++i) {
      if (!CheckType(info.members[i].type, "member '" + info.members[i].name + "' of " + info.name)) return;
    }

    // Libraries of the member values' types go out before the record that names them.
    RegisterLibrary(info.libraryName);
    // The class's own library goes first, then those of the held values, then those of the
    // declared types. Each new library takes the next id, so reordering these steps changes the
    // ids in the stream.
    for (size_t i = 0; i < info.members.size(); ++i) {
      const MemberType& type = info.members[i].type;
      if (type.binaryType == EBinaryType::Primitive || type.binaryType == EBinaryType::String) continue;
      RegisterLibrary(LibraryOf(c.value(i), type));
    }
    // The loop above goes by the held object, not its declared type, while the member type table
    // names the declared type's library by id.
    for (const MemberInfo& member : info.members) {
      if (member.type.binaryType == EBinaryType::Class) RegisterLibrary(member.type.libraryName);
    }
    if (!_error.empty()) return;

    FlushNulls();
    int32_t metadataId = 0;
    auto& known = _metadata[info.name];
    for (const Metadata& m : known) {
      if (SameMetadata(*m.info, info)) {
        metadataId = m.id;
        break;
      }
    }
    // Compared with 0 rather than tested for being positive, because a layout first written by an
    // inline value has a negative id. If that was -7, later instances name -7.
    if (metadataId != 0) {
      WriteRecord(_out, ERecordType::ClassWithId);
      _out.WriteInt32(id);
      _out.WriteInt32(metadataId);
    } else {
      bool system = info.libraryName.empty() || info.libraryName == MSCORLIB_NAME;
      WriteRecord(_out, system ? ERecordType::SystemClassWithMembersAndTypes : ERecordType::ClassWithMembersAndTypes);
      _out.WriteInt32(id);
      _out.WriteLengthPrefixedString(info.name);
      _out.WriteInt32(static_cast<int32_t>(info.members.size()));
      for (const MemberInfo& member : info.members) _out.WriteLengthPrefixedString(member.name);
      for (const MemberInfo& member : info.members) _out.WriteByte(static_cast<uint8_t>(member.type.binaryType));
      for (const MemberInfo& member : info.members) WriteTypeInfo(member.type);
      if (!system) _out.WriteInt32(LibraryId(info.libraryName));
      // Recorded before the values are written, so that a nested inline value with this same
      // layout already refers back to this record.
      known.push_back({&info, id});
    }

    for (size_t i = 0; i < info.members.size() && _error.empty(); ++i) {
      WriteSlot(c.value(i), info.members[i].type, depth, false, false,
                [&] { return "member '" + info.members[i].name + "' of " + info.name; });
    }
  }

  // Writes one value according to its kind. `depth` is the level of the containing record, and
  // `where` is called only on failure, so no message text is built for good values.
  template <class Where>
  void WriteSlot(const Value& value, const MemberType& declared, int depth, bool inArray, bool objectElements,
                 const Where& where) {
    if (!Accepts(declared, value)) {
      std::string held = value.IsNull()        ? "null"
                         : value.primitive()   ? "a " + std::string(ToString(value.primitive()->type()))
                                               : value.object()->Describe();
      Fail(where() + " is declared " + declared.ToString() + " but holds " + held);
      return;
    }
    if (const Primitive* p = value.primitive()) {
      std::string problem = CheckWritable(*p);
      if (!problem.empty()) {
        Fail(where() + ": " + problem);
        return;
      }
      // A slot declared primitive has its type in the class or array record, so the bare bytes
      // suffice; in any other slot the value brings its own type byte.
      if (declared.binaryType == EBinaryType::Primitive) {
        _out.WritePrimitive(*p);
        return;
      }
      FlushNulls();
      WriteRecord(_out, ERecordType::MemberPrimitiveTyped);
      _out.WriteByte(static_cast<uint8_t>(p->type()));
      _out.WritePrimitive(*p);
      return;
    }
    const GraphObject* object = value.object();
    if (!object) {
      if (inArray && _batchNulls) {
        ++_pendingNulls;
      } else {
        FlushNulls();
        WriteRecord(_out, ERecordType::ObjectNull);
      }
      return;
    }
    if (const StringObject* s = object->AsString()) {
      IdResult r = Id(s, false);
      FlushNulls();
      if (r.isNew) {
        WriteRecord(_out, ERecordType::BinaryObjectString);
        _out.WriteInt32(r.id);
        _out.WriteLengthPrefixedString(s->value);
      } else {
        WriteRecord(_out, ERecordType::MemberReference);
        _out.WriteInt32(r.id);
      }
      return;
    }
    const ClassObject* c = object->AsClass();
    // In an array of Object elements even a value type is queued and referenced, with an ordinary
    // positive id.
    if (c && c->isValueType() && !objectElements) {
      // Value types have no identity: written in place, each time with a fresh id.
      int32_t id = Id(c, true).id;
      WriteClass(*c, id, depth + 1);
      return;
    }
    // `inArray` is passed on because WriteArray does not register the libraries of the objects its
    // elements hold; Run does that when they leave the queue.
    int32_t id = Schedule(object, inArray);
    FlushNulls();
    WriteRecord(_out, ERecordType::MemberReference);
    _out.WriteInt32(id);
  }

  void WriteArray(const ArrayObject& a, int32_t id) {
    std::string where = "array " + a.RuntimeTypeName();
    if (!CheckType(a.elementType, "the element type of " + where)) return;
    bool oneDimensional = a.shape == EArrayShape::Single || a.shape == EArrayShape::SingleOffset ||
                          a.shape == EArrayShape::Jagged || a.shape == EArrayShape::JaggedOffset;
    bool offset = a.shape == EArrayShape::SingleOffset || a.shape == EArrayShape::JaggedOffset ||
                  a.shape == EArrayShape::RectangularOffset;
    if (a.rank() < 1 || a.rank() > 32 || (oneDimensional && a.rank() != 1)) {
      Fail(where + " has rank " + std::to_string(a.rank()) + ", which its shape does not allow");
      return;
    }
    for (size_t i = 0; i < a.lengths.size(); ++i) {
      if (a.lengths[i] < 0) {
        Fail(where + " has a negative length");
        return;
      }
      // Bounds are written only for offset shapes, so a nonzero one would be lost silently.
      if (!offset && a.lowerBounds[i] != 0) {
        Fail(where + " has a lower bound but not an offset shape");
        return;
      }
    }
    int64_t count = a.ElementCount();
    // The stream holds no element count besides the lengths, so a mismatch would make a reader
    // take later records for elements.
    if (static_cast<int64_t>(a.elements.size()) != count) {
      Fail(where + " holds " + std::to_string(a.elements.size()) + " elements, its lengths call for " +
           std::to_string(count));
      return;
    }

    if (a.elementType.binaryType == EBinaryType::Class) RegisterLibrary(a.elementType.libraryName);
    if (!_error.empty()) return;

    // The compact records for zero-based arrays of primitives, strings or objects leave out shape
    // and rank; the rest, such as a SingleOffset array of Int32, need the full form.
    bool single = a.shape == EArrayShape::Single;
    if (single && a.elementType.binaryType == EBinaryType::Primitive) {
      WriteRecord(_out, ERecordType::ArraySinglePrimitive);
      _out.WriteInt32(id);
      _out.WriteInt32(a.lengths[0]);
      _out.WriteByte(static_cast<uint8_t>(a.elementType.primitiveType));
    } else if (single && a.elementType.binaryType == EBinaryType::String) {
      WriteRecord(_out, ERecordType::ArraySingleString);
      _out.WriteInt32(id);
      _out.WriteInt32(a.lengths[0]);
    } else if (single && a.elementType.binaryType == EBinaryType::Object) {
      WriteRecord(_out, ERecordType::ArraySingleObject);
      _out.WriteInt32(id);
      _out.WriteInt32(a.lengths[0]);
    } else {
      WriteRecord(_out, ERecordType::BinaryArray);
      _out.WriteInt32(id);
      _out.WriteByte(static_cast<uint8_t>(a.shape));
      _out.WriteInt32(a.rank());
      for (int32_t length : a.lengths) _out.WriteInt32(length);
      if (offset) {
        for (int32_t bound : a.lowerBounds) _out.WriteInt32(bound);
      }
      _out.WriteByte(static_cast<uint8_t>(a.elementType.binaryType));
      WriteTypeInfo(a.elementType);
    }

    bool objectElements = a.elementType.binaryType == EBinaryType::Object;
    // The runtime gathers runs of nulls only in one-dimensional arrays of plain elements.
    _batchNulls = a.shape == EArrayShape::Single || a.shape == EArrayShape::SingleOffset;
    for (size_t i = 0; i < a.elements.size() && _error.empty(); ++i) {
      WriteSlot(a.elements[i], a.elementType, 0, true, objectElements,
                [&] { return "element " + std::to_string(i) + " of " + where; });
    }
    // Trailing nulls have no later element to push them out. The elements null, null, "a", null
    // give a run of 2, the string, and here a single null.
    FlushNulls();
  }

  ByteWriter _out;
  std::string _error;
  int32_t _currentId = 1;
  const GraphObject* _previous = nullptr;
  int32_t _previousId = 0;
  int64_t _pendingNulls = 0;
  bool _batchNulls = true;
  std::unordered_map<const GraphObject*, int32_t> _ids;
  std::unordered_map<std::string, int32_t> _libraries;
  std::unordered_map<std::string, std::vector<Metadata>> _metadata;
  std::deque<Queued> _queue;
};

}  // namespace

Result<std::vector<uint8_t>> WriteGraph(const GraphObject& root) {
  Writer writer;
  return writer.Run(root);
}

Result<std::vector<uint8_t>> WriteGraph(const Graph& graph) {
  if (!graph.root()) return Fail("the graph has no root object");
  return WriteGraph(*graph.root());
}

}  // namespace engine::nrbf
