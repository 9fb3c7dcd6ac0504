/*
 * Turns the bytes of a .NET binary-format stream into a Graph in one forward pass followed by a
 * fix-up step. ReadGraph builds a Reader, whose main loop takes the header and then dispatches the
 * top-level records; inline objects recurse through ReadObject and ReadSlot. References are queued
 * as they are met, because they may point forward, and are filled in when the message-end record
 * arrives. After that come the declared-type check, the root lookup and, unless cycles are
 * allowed, the cycle check. The first failure keeps its message, and false or null then unwinds
 * through the callers.
 */
#include "engine/serialization/nrbf_reader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/serialization/nrbf_bytes.h"

namespace engine::nrbf {

namespace {

// Matches the largest number of dimensions the .NET runtime allows, so a damaged rank can't size
// the length vectors.
constexpr int32_t MAX_RANK = 32;

// Relies on ToString returning exactly "unknown" for a value it doesn't list. If that text changed
// there, byte 200 would no longer be reported with its number.
std::string RecordName(uint8_t type) {
  std::string_view name = ToString(static_cast<ERecordType>(type));
  if (name == "unknown") return "unknown record type " + std::to_string(type);
  return std::string(name) + " record";
}

// An empty name counts too, because the library name of core classes is cleared once it has been
// recognised.
bool IsCoreLibrary(std::string_view name) { return name.empty() || name == MSCORLIB_NAME; }

// A class "of" the core library is a system class, however the stream spelled it.
void Normalise(MemberType& type) {
  // Without this, one core type could appear either as Class with a library or as SystemClass
  // without one, and the two would look different.
  if (type.binaryType == EBinaryType::Class && IsCoreLibrary(type.libraryName)) {
    type.binaryType = EBinaryType::SystemClass;
    type.libraryName.clear();
  }
}

// What one value slot (member or array element) read as.
struct SlotRead {
  // Stays default-constructed for references and nulls; ReadArray pushes that default as a
  // placeholder until Finish fills the reference in.
  Value value;
  // Zero can mean "no reference" because ReadSlot refuses a reference to id 0.
  int32_t referenceId = 0;  // a MemberReference still to resolve
  int64_t nullCount = 0;    // ObjectNull and the null runs
};

// Single use: Run moves the graph out, and the maps and the value count aren't reset. After a
// reading method fails, its caller has to stop, since the stream position no longer means
// anything.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const ReadOptions& options) : _in(bytes), _options(options) {}

  Result<Graph> Run() {
    if (!ReadStream()) return Error{_error};
    return std::move(_graph);
  }

 private:
  // Keeps the first message, so a later failure can't hide the cause. It returns false so that
  // callers can report and leave in one statement.
  bool Fail(std::string message, size_t at) {
    if (_error.empty()) _error = message + " at byte " + std::to_string(at);
    return false;
  }
  bool FailGraph(std::string message) {
    if (_error.empty()) _error = std::move(message);
    return false;
  }
  // Takes over the message the ByteReader left in _readError. The fallback text keeps Run from
  // returning an empty error.
  bool FailRead() {
    if (_error.empty()) _error = _readError.empty() ? "read error" : _readError;
    return false;
  }
  bool Byte(uint8_t& out) { return _in.ReadByte(out, _readError) || FailRead(); }
  bool Int32(int32_t& out) { return _in.ReadInt32(out, _readError) || FailRead(); }
  bool String(std::string& out) { return _in.ReadLengthPrefixedString(out, _readError) || FailRead(); }
  bool PrimitiveValue(EPrimitiveType type, Primitive& out) {
    return _in.ReadPrimitive(type, out, _readError) || FailRead();
  }

  // _values stays at or below maxValues, so the subtraction can't wrap, whereas adding first
  // could. With a limit of 1000 and 990 used, 10 more values pass and 11 fail.
  bool Charge(int64_t values, size_t at) {
    if (values < 0 || static_cast<uint64_t>(values) > _options.maxValues - _values) {
      return Fail("the graph would hold more than " + std::to_string(_options.maxValues) + " values", at);
    }
    _values += static_cast<size_t>(values);
    return true;
  }

  bool ReadStream() {
    if (_in.remaining() == 0) return FailGraph("no data");
    uint8_t type = 0;
    // The result can be ignored because the check above guarantees a byte; the main loop relies on
    // the same kind of check.
    Byte(type);
    if (type != static_cast<uint8_t>(ERecordType::SerializedStreamHeader)) {
      return Fail("not a binary-format stream: it starts with " + RecordName(type) +
                      " instead of the serialization header",
                  0);
    }
    int32_t headerId = 0, major = 0, minor = 0;
    // The root id is stored until Finish, because the object it names hasn't been read yet.
    if (!Int32(_rootId) || !Int32(headerId) || !Int32(major) || !Int32(minor)) return false;
    if (major != 1 || minor != 0) {
      return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 1);
    }

    for (;;) {
      size_t at = _in.position();
      if (_in.remaining() == 0) return Fail("data ends before the message-end record", at);
      Byte(type);
      auto record = static_cast<ERecordType>(type);
      switch (record) {
        // The one exit from this loop that can succeed. A stream that just stops is an error even
        // if its objects are complete.
        case ERecordType::MessageEnd: return Finish();
        case ERecordType::BinaryLibrary:
          if (!ReadLibrary(at)) return false;
          break;
        case ERecordType::ClassWithId:
        case ERecordType::SystemClassWithMembers:
        case ERecordType::ClassWithMembers:
        case ERecordType::SystemClassWithMembersAndTypes:
        case ERecordType::ClassWithMembersAndTypes:
        case ERecordType::BinaryObjectString:
          if (!ReadObject(record, at, 0)) return false;
          break;
        case ERecordType::BinaryArray:
        case ERecordType::ArraySinglePrimitive:
        case ERecordType::ArraySingleObject:
        case ERecordType::ArraySingleString:
          if (!ReadArray(record, at)) return false;
          break;
        case ERecordType::SerializedStreamHeader: return Fail("a second serialization header", at);
        case ERecordType::MethodCall:
        case ERecordType::MethodReturn:
          return Fail("remoting " + RecordName(type) + " is not supported in an object stream", at);
        case ERecordType::MemberPrimitiveTyped:
        case ERecordType::MemberReference:
        case ERecordType::ObjectNull:
        case ERecordType::ObjectNullMultiple:
        case ERecordType::ObjectNullMultiple256:
          return Fail(RecordName(type) + " outside of any object", at);
        default: return Fail(RecordName(type), at);
      }
    }
  }

  // Called from the main loop and from ReadSlot, since a library record may sit right before the
  // inline class that needs it. A repeated id fails even if the name is the same.
  bool ReadLibrary(size_t at) {
    int32_t id = 0;
    std::string name;
    if (!Int32(id) || !String(name)) return false;
    if (id <= 0) return Fail("library id " + std::to_string(id) + " is not positive", at);
    if (!_libraries.emplace(id, std::move(name)).second) {
      return Fail("duplicate library id " + std::to_string(id), at);
    }
    return true;
  }

  // Looks backwards: the library must already have been read, unlike the target of an object
  // reference, which may come later.
  bool LibraryName(int32_t id, size_t at, std::string& out) {
    auto found = _libraries.find(id);
    if (found == _libraries.end()) {
      return Fail("library id " + std::to_string(id) + " has no BinaryLibrary record before it", at);
    }
    out = found->second;
    return true;
  }

  // Strings, classes and arrays share one id space, negative ids included. Callers register an
  // object before reading its contents, so a nested object can't take its parent's id.
  bool Register(int32_t id, GraphObject* object, size_t at) {
    if (id == 0) return Fail("object id 0 is not allowed", at);
    if (!_objects.emplace(id, object).second) return Fail("duplicate object id " + std::to_string(id), at);
    return true;
  }

  // Refuses the codes for Null and String as well, so PrimitiveValue is called just with types
  // that pass IsValuePrimitive.
  bool ReadPrimitiveType(EPrimitiveType& out) {
    size_t at = _in.position();
    uint8_t code = 0;
    if (!Byte(code)) return false;
    out = static_cast<EPrimitiveType>(code);
    if (!IsValuePrimitive(out)) return Fail("invalid primitive type " + std::to_string(code), at);
    return true;
  }

  // ClassInfo, then (when typed) MemberTypeInfo, then (for user classes) the library id.
  bool ReadClassMetadata(ERecordType record, int32_t& id, std::shared_ptr<ClassInfo>& info, size_t at) {
    info = std::make_shared<ClassInfo>();
    int32_t count = 0;
    if (!Int32(id) || !String(info->name) || !Int32(count)) return false;
    if (count < 0) return Fail("negative member count " + std::to_string(count), at);
    // Every member takes at least a name-length byte and a value byte.
    if (static_cast<uint64_t>(count) * 2 > _in.remaining()) {
      return Fail("member count " + std::to_string(count) + " exceeds the data left", at);
    }
    info->members.resize(static_cast<size_t>(count));
    for (MemberInfo& member : info->members) {
      if (!String(member.name)) return false;
    }

    bool typed = record == ERecordType::ClassWithMembersAndTypes ||
                 record == ERecordType::SystemClassWithMembersAndTypes;
    // Without types, ReadObject has to read each member as a full record, and CheckDeclaredTypes
    // skips the object.
    info->typesKnown = typed;
    if (typed) {
      // The stream holds the type codes of all members first and their extra type data afterwards,
      // hence two loops over the same members.
      for (MemberInfo& member : info->members) {
        size_t typeAt = _in.position();
        uint8_t code = 0;
        if (!Byte(code)) return false;
        if (code > static_cast<uint8_t>(EBinaryType::PrimitiveArray)) {
          return Fail("invalid member type " + std::to_string(code) + " for member '" + member.name + "'", typeAt);
        }
        member.type.binaryType = static_cast<EBinaryType>(code);
      }
      for (MemberInfo& member : info->members) {
        size_t infoAt = _in.position();
        switch (member.type.binaryType) {
          case EBinaryType::Primitive:
          case EBinaryType::PrimitiveArray:
            if (!ReadPrimitiveType(member.type.primitiveType)) return false;
            break;
          case EBinaryType::SystemClass:
            if (!String(member.type.className)) return false;
            break;
          case EBinaryType::Class: {
            int32_t libraryId = 0;
            if (!String(member.type.className) || !Int32(libraryId)) return false;
            if (!LibraryName(libraryId, infoAt, member.type.libraryName)) return false;
            Normalise(member.type);
            break;
          }
          default: break;
        }
      }
    }

    // The class's own library id follows the type data, so this block must stay after both loops.
    // System class records have no such id, and their libraryName stays empty.
    if (record == ERecordType::ClassWithMembers || record == ERecordType::ClassWithMembersAndTypes) {
      int32_t libraryId = 0;
      size_t libraryAt = _in.position();
      if (!Int32(libraryId)) return false;
      if (!LibraryName(libraryId, libraryAt, info->libraryName)) return false;
      if (IsCoreLibrary(info->libraryName)) info->libraryName.clear();
    }
    return true;
  }

  // A class instance or a string, at the top level or inline in a member or element.
  GraphObject* ReadObject(ERecordType record, size_t at, int depth) {
    if (record == ERecordType::BinaryObjectString) {
      int32_t id = 0;
      std::string value;
      if (!Int32(id) || !String(value)) return nullptr;
      auto* s = _graph.Adopt<StringObject>(std::move(value), id);
      return Register(id, s, at) ? s : nullptr;
    }

    int32_t id = 0;
    std::shared_ptr<const ClassInfo> info;
    if (record == ERecordType::ClassWithId) {
      int32_t metadataId = 0;
      if (!Int32(id) || !Int32(metadataId)) return nullptr;
      // The key is the object id of an earlier record that carried full metadata. The id of a
      // ClassWithId object isn't added to this map, so it can't serve as a key.
      auto found = _metadata.find(metadataId);
      if (found == _metadata.end()) {
        Fail("ClassWithId refers to metadata id " + std::to_string(metadataId) + ", which no earlier class has", at);
        return nullptr;
      }
      info = found->second;
    } else {
      std::shared_ptr<ClassInfo> read;
      if (!ReadClassMetadata(record, id, read, at)) return nullptr;
      info = read;
    }

    // A negative id marks a value type. The ClassInfo is shared by the instances that name the
    // same metadata, hence const.
    auto* object = _graph.Adopt<ClassObject>(info, id < 0, id);
    if (!Register(id, object, at)) return nullptr;
    // Stored before the members are read, so that a nested instance of the same class can already
    // refer to it through ClassWithId.
    if (record != ERecordType::ClassWithId) _metadata.emplace(id, info);
    if (!Charge(static_cast<int64_t>(info->members.size()), at)) return nullptr;

    for (size_t i = 0; i < info->members.size(); ++i) {
      const MemberInfo& member = info->members[i];
      // Typed primitives are bare bytes with no record type in front. Other members, including
      // primitives in an untyped class, arrive as records through ReadSlot.
      if (info->typesKnown && member.type.binaryType == EBinaryType::Primitive) {
        Primitive p;
        if (!PrimitiveValue(member.type.primitiveType, p)) return nullptr;
        object->SetValue(i, std::move(p));
        continue;
      }
      size_t slotAt = _in.position();
      SlotRead slot;
      if (!ReadSlot(false, depth, slot)) return nullptr;
      if (slot.referenceId != 0) {
        // The target may not have been read yet, so the member isn't set until Finish.
        _pending.push_back({object, nullptr, i, slot.referenceId, slotAt});
      } else {
        object->SetValue(i, std::move(slot.value));
      }
    }
    return object;
  }

  // One record that fills a member or element slot, after any library records.
  bool ReadSlot(bool inArray, int depth, SlotRead& slot) {
    // Loops just to step over library records, which don't fill the slot; the other cases return.
    for (;;) {
      size_t at = _in.position();
      uint8_t type = 0;
      if (!Byte(type)) return false;
      auto record = static_cast<ERecordType>(type);
      switch (record) {
        case ERecordType::BinaryLibrary:
          if (!ReadLibrary(at)) return false;
          continue;
        case ERecordType::ClassWithId:
        case ERecordType::SystemClassWithMembers:
        case ERecordType::ClassWithMembers:
        case ERecordType::SystemClassWithMembersAndTypes:
        case ERecordType::ClassWithMembersAndTypes:
        case ERecordType::BinaryObjectString: {
          // Stops the recursion before it grows. Members of a top-level object and elements of an
          // array are level 1, so with maxDepth 64 the 64th level passes and the 65th fails.
          if (depth + 1 > _options.maxDepth) {
            return Fail("objects nest more than " + std::to_string(_options.maxDepth) + " levels deep", at);
          }
          GraphObject* object = ReadObject(record, at, depth + 1);
          if (!object) return false;
          slot.value = object;
          return true;
        }
        case ERecordType::MemberPrimitiveTyped: {
          EPrimitiveType primitiveType{};
          Primitive p;
          if (!ReadPrimitiveType(primitiveType) || !PrimitiveValue(primitiveType, p)) return false;
          slot.value = std::move(p);
          return true;
        }
        case ERecordType::MemberReference: {
          int32_t id = 0;
          if (!Int32(id)) return false;
          if (id == 0) return Fail("reference to object id 0", at);
          slot.referenceId = id;
          return true;
        }
        case ERecordType::ObjectNull: slot.nullCount = 1; return true;
        case ERecordType::ObjectNullMultiple256:
        case ERecordType::ObjectNullMultiple: {
          // A run covers several slots, but ReadObject fills one member per call, so it could not
          // honour the count.
          if (!inArray) return Fail(RecordName(type) + " inside a class instance", at);
          int32_t count = 0;
          if (record == ERecordType::ObjectNullMultiple256) {
            uint8_t small = 0;
            if (!Byte(small)) return false;
            count = small;
          } else if (!Int32(count)) {
            return false;
          }
          // ReadArray takes a nullCount of 0 to mean that a value was read, so letting a run of
          // zero through would add an element that isn't there.
          if (count <= 0) return Fail("null run of " + std::to_string(count), at);
          slot.nullCount = count;
          return true;
        }
        case ERecordType::BinaryArray:
        case ERecordType::ArraySinglePrimitive:
        case ERecordType::ArraySingleObject:
        case ERecordType::ArraySingleString:
          return Fail(RecordName(type) + " inline in a value; arrays stand alone and are referenced", at);
        case ERecordType::MessageEnd: return Fail("message end inside an unfinished object", at);
        default: return Fail(RecordName(type) + " where a value was expected", at);
      }
    }
  }

  // Brings the four array records to the same locals, then charges, registers and fills the array.
  // A multidimensional array becomes one flat list whose size is the product of its lengths: 3 by
  // 4 gives 12 elements.
  bool ReadArray(ERecordType record, size_t at) {
    int32_t id = 0;
    EArrayShape shape = EArrayShape::Single;
    std::vector<int32_t> lengths;
    std::vector<int32_t> lowerBounds;
    MemberType elementType;

    if (!Int32(id)) return false;
    if (record == ERecordType::BinaryArray) {
      uint8_t shapeCode = 0;
      int32_t rank = 0;
      if (!Byte(shapeCode) || !Int32(rank)) return false;
      if (shapeCode > static_cast<uint8_t>(EArrayShape::RectangularOffset)) {
        return Fail("invalid array shape " + std::to_string(shapeCode), at);
      }
      shape = static_cast<EArrayShape>(shapeCode);
      // Jagged arrays count as one-dimensional because their inner arrays are separate objects.
      // The rectangular shapes may have a rank above 1.
      bool oneDimensional = shape == EArrayShape::Single || shape == EArrayShape::SingleOffset ||
                            shape == EArrayShape::Jagged || shape == EArrayShape::JaggedOffset;
      if (rank < 1 || rank > MAX_RANK || (oneDimensional && rank != 1)) {
        return Fail("invalid rank " + std::to_string(rank) + " for a " + std::string(ToString(shape)) + " array", at);
      }
      lengths.resize(static_cast<size_t>(rank));
      for (int32_t& length : lengths) {
        if (!Int32(length)) return false;
        if (length < 0) return Fail("negative array length " + std::to_string(length), at);
      }
      lowerBounds.assign(static_cast<size_t>(rank), 0);
      // The stream holds lower bounds just for the offset shapes; the others keep the zeros set
      // above.
      if (shape == EArrayShape::SingleOffset || shape == EArrayShape::JaggedOffset ||
          shape == EArrayShape::RectangularOffset) {
        for (int32_t& bound : lowerBounds) {
          if (!Int32(bound)) return false;
        }
      }
      size_t typeAt = _in.position();
      uint8_t code = 0;
      if (!Byte(code)) return false;
      if (code > static_cast<uint8_t>(EBinaryType::PrimitiveArray)) {
        return Fail("invalid array element type " + std::to_string(code), typeAt);
      }
      elementType.binaryType = static_cast<EBinaryType>(code);
      switch (elementType.binaryType) {
        case EBinaryType::Primitive:
        case EBinaryType::PrimitiveArray:
          if (!ReadPrimitiveType(elementType.primitiveType)) return false;
          break;
        case EBinaryType::SystemClass:
          if (!String(elementType.className)) return false;
          break;
        case EBinaryType::Class: {
          int32_t libraryId = 0;
          if (!String(elementType.className) || !Int32(libraryId)) return false;
          if (!LibraryName(libraryId, typeAt, elementType.libraryName)) return false;
          Normalise(elementType);
          break;
        }
        default: break;
      }
    } else {
      // The short array records carry a length and at most a primitive type, so rank 1 and lower
      // bound 0 are implied.
      int32_t length = 0;
      if (!Int32(length)) return false;
      if (length < 0) return Fail("negative array length " + std::to_string(length), at);
      lengths = {length};
      lowerBounds = {0};
      if (record == ERecordType::ArraySinglePrimitive) {
        elementType.binaryType = EBinaryType::Primitive;
        if (!ReadPrimitiveType(elementType.primitiveType)) return false;
      } else {
        elementType.binaryType =
            record == ERecordType::ArraySingleString ? EBinaryType::String : EBinaryType::Object;
      }
    }

    const int64_t limit = static_cast<int64_t>(std::min<uint64_t>(_options.maxValues, uint64_t{1} << 40));
    int64_t count = 1;
    // The running product is tested after each dimension. Under the default limit of 1048576,
    // lengths 1000, 1000 and 1000 still pass at 1000000 and fail at the third.
    for (int32_t length : lengths) {
      count *= length;
      if (count > limit) {
        return Fail("array of more than " + std::to_string(_options.maxValues) + " elements", at);
      }
    }
    // Charges the full declared size now, so null runs need no charge of their own later.
    if (!Charge(count, at)) return false;

    auto* array = _graph.Adopt<ArrayObject>(elementType, shape, lengths, lowerBounds, std::vector<Value>{}, id);
    if (!Register(id, array, at)) return false;

    if (elementType.binaryType == EBinaryType::Primitive) {
      // Char and Decimal have no fixed size, so FixedSize gives 0 and they count as one byte each.
      // For 1000 Int32 values, 4000 bytes must be left before space is reserved.
      int size = std::max(FixedSize(elementType.primitiveType), 1);
      if (static_cast<uint64_t>(count) * static_cast<uint64_t>(size) > _in.remaining()) {
        return Fail("array of " + std::to_string(count) + " " + std::string(ToString(elementType.primitiveType)) +
                        " values runs past the end of data",
                    at);
      }
      array->elements.reserve(static_cast<size_t>(count));
      for (int64_t i = 0; i < count; ++i) {
        Primitive p;
        if (!PrimitiveValue(elementType.primitiveType, p)) return false;
        array->elements.emplace_back(std::move(p));
      }
      return true;
    }

    // A null run of five bytes can stand for a million elements, so the count can't be held
    // against the bytes left. Capping the reserve keeps a false count from claiming memory up
    // front; the vector still grows as elements arrive.
    array->elements.reserve(static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(_in.remaining()))));
    while (static_cast<int64_t>(array->elements.size()) < count) {
      size_t slotAt = _in.position();
      SlotRead slot;
      if (!ReadSlot(true, 0, slot)) return false;
      // At least 1, because the loop condition held and ReadSlot doesn't touch this array. A
      // single value therefore fits, and just the null runs need a test.
      int64_t left = count - static_cast<int64_t>(array->elements.size());
      if (slot.nullCount > 0) {
        if (slot.nullCount > left) {
          return Fail("null run of " + std::to_string(slot.nullCount) + " overruns the array's " +
                          std::to_string(left) + " remaining elements",
                      slotAt);
        }
        array->elements.resize(array->elements.size() + static_cast<size_t>(slot.nullCount));
        continue;
      }
      if (slot.referenceId != 0) {
        // The index has to be taken before the push below, which adds the placeholder that Finish
        // overwrites.
        _pending.push_back({nullptr, array, array->elements.size(), slot.referenceId, slotAt});
      }
      array->elements.push_back(std::move(slot.value));
    }
    return true;
  }

  // Runs at the message-end record, when _objects is complete. The order matters: before the
  // references are filled in, the type check would see placeholders and the cycle check would miss
  // links.
  bool Finish() {
    for (const Pending& p : _pending) {
      auto found = _objects.find(p.id);
      if (found == _objects.end()) {
        return Fail("reference to object id " + std::to_string(p.id) + ", which the stream does not contain", p.at);
      }
      if (p.id < 0) {
        return Fail("reference to object id " + std::to_string(p.id) + ", an inline value that has no identity", p.at);
      }
      if (p.owner) {
        p.owner->SetValue(p.index, found->second);
      } else {
        p.array->elements[p.index] = found->second;
      }
    }
    if (!CheckDeclaredTypes()) return false;

    auto root = _objects.find(_rootId);
    if (root == _objects.end()) {
      return FailGraph("root object id " + std::to_string(_rootId) + " is not in the stream");
    }
    _graph.SetRoot(root->second);
    return _options.allowCycles || CheckAcyclic();
  }

  // Reading a slot doesn't compare the record found there with the declared type, so that happens
  // here. Classes read without types have nothing to compare; strings have no slots.
  bool CheckDeclaredTypes() {
    for (const auto& object : _graph.objects()) {
      if (const ClassObject* c = object->AsClass()) {
        if (!c->info().typesKnown) continue;
        for (size_t i = 0; i < c->memberCount(); ++i) {
          if (!Accepts(c->memberType(i), c->value(i))) {
            return FailGraph("member '" + c->memberName(i) + "' of " + c->className() + " (object id " +
                            std::to_string(c->id()) + ") is declared " + c->memberType(i).ToString() +
                            " but holds something else");
          }
        }
      } else if (const ArrayObject* a = object->AsArray()) {
        for (const Value& element : a->elements) {
          if (!Accepts(a->elementType, element)) {
            return FailGraph("array id " + std::to_string(a->id()) + " of " + a->elementType.ToString() +
                            " holds an element of another kind");
          }
        }
      }
    }
    return true;
  }

  // Together with Child, shows classes and arrays as one numbered list of slots, so the walk below
  // needs no cases of its own. Strings count as zero.
  static size_t ChildCount(const GraphObject& object) {
    if (const ClassObject* c = object.AsClass()) return c->memberCount();
    if (const ArrayObject* a = object.AsArray()) return a->elements.size();
    return 0;
  }

  // The index must be below ChildCount, which also ensures that an object that isn't a class is an
  // array here. Null means the slot holds no object.
  static const GraphObject* Child(const GraphObject& object, size_t index) {
    if (const ClassObject* c = object.AsClass()) return c->value(index).object();
    return object.AsArray()->elements[index].object();
  }

  // Depth-first walk with an explicit stack; a grey object met again closes a cycle.
  bool CheckAcyclic() {
    // White has to stay the first enumerator, because looking up a missing object in the map
    // creates its entry as zero.
    enum EColour : uint8_t { White, Grey, Black };
    std::unordered_map<const GraphObject*, EColour> colour;
    struct Frame {
      const GraphObject* object;
      size_t next;
    };
    // References can chain objects far deeper than maxDepth, which limits just inline nesting, so
    // recursion here could exhaust the call stack.
    std::vector<Frame> stack;
    // Starts from each object, not just the root, so a cycle that the root can't reach is refused
    // too.
    for (const auto& start : _graph.objects()) {
      if (colour[start.get()] != White) continue;
      colour[start.get()] = Grey;
      stack.push_back({start.get(), 0});
      while (!stack.empty()) {
        Frame& top = stack.back();
        // Its slots are done and led to no cycle. Being Black, it isn't entered again, so a widely
        // shared object is walked once.
        if (top.next == ChildCount(*top.object)) {
          colour[top.object] = Black;
          stack.pop_back();
          continue;
        }
        // Advancing next first makes the frame resume at the following slot later. It can't wait
        // until after the push, which may reallocate the stack and leave top dangling.
        const GraphObject* child = Child(*top.object, top.next++);
        if (!child) continue;
        EColour& c = colour[child];
        // Grey means still on the stack. If object 1 holds 2 and 2 holds 1, the slot in 2 finds 1
        // Grey; two slots sharing a finished object find it Black and pass.
        if (c == Grey) {
          return FailGraph("reference cycle through object id " + std::to_string(child->id()));
        }
        if (c == White) {
          c = Grey;
          stack.push_back({child, 0});
        }
      }
    }
    return true;
  }

  // A reference waiting for its target. One of owner and array is set and the other is null; index
  // counts members or elements accordingly, and at is kept for the error message.
  struct Pending {
    ClassObject* owner;
    ArrayObject* array;
    size_t index;
    int32_t id;
    size_t at;
  };

  ByteReader _in;
  ReadOptions _options;
  Graph _graph;
  std::string _error;
  std::string _readError;
  int32_t _rootId = 0;
  size_t _values = 0;
  // These pointers don't own anything: the objects belong to _graph.
  std::unordered_map<int32_t, GraphObject*> _objects;
  std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> _metadata;
  std::unordered_map<int32_t, std::string> _libraries;
  std::vector<Pending> _pending;
};

}  // namespace

// Each call has its own Reader, so no state passes between calls, and on failure the partly built
// graph is dropped with it.
Result<Graph> ReadGraph(std::span<const uint8_t> bytes, const ReadOptions& options) {
  Reader reader(bytes, options);
  return reader.Run();
}

}  // namespace engine::nrbf
