/*
 * Names the format's codes and implements the small value types that describe its data. A
 * Primitive keeps its type next to 64 raw bits, except Decimal, which keeps its text; the
 * factories pack a value into those bits and the accessors unpack them according to the type. A
 * MemberType describes a declared slot, and its factories set just the fields that its binary type
 * uses. The reader builds its error messages from the ToString functions and tests type codes and
 * sizes with IsValuePrimitive and FixedSize.
 */
#include "engine/serialization/nrbf_types.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace engine::nrbf {

// With no default case, a compiler can warn about a missing enumerator. The final return serves
// bytes cast to the enum that match none of them, and RecordName in the reader compares against
// that exact text.
std::string_view ToString(ERecordType type) {
  switch (type) {
    case ERecordType::SerializedStreamHeader: return "SerializedStreamHeader";
    case ERecordType::ClassWithId: return "ClassWithId";
    case ERecordType::SystemClassWithMembers: return "SystemClassWithMembers";
    case ERecordType::ClassWithMembers: return "ClassWithMembers";
    case ERecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case ERecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case ERecordType::BinaryObjectString: return "BinaryObjectString";
    case ERecordType::BinaryArray: return "BinaryArray";
    case ERecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case ERecordType::MemberReference: return "MemberReference";
    case ERecordType::ObjectNull: return "ObjectNull";
    case ERecordType::MessageEnd: return "MessageEnd";
    case ERecordType::BinaryLibrary: return "BinaryLibrary";
    case ERecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case ERecordType::ObjectNullMultiple: return "ObjectNullMultiple";
    case ERecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case ERecordType::ArraySingleObject: return "ArraySingleObject";
    case ERecordType::ArraySingleString: return "ArraySingleString";
    case ERecordType::MethodCall: return "MethodCall";
    case ERecordType::MethodReturn: return "MethodReturn";
  }
  return "unknown";
}

std::string_view ToString(EBinaryType type) {
  switch (type) {
    case EBinaryType::Primitive: return "Primitive";
    case EBinaryType::String: return "String";
    case EBinaryType::Object: return "Object";
    case EBinaryType::SystemClass: return "SystemClass";
    case EBinaryType::Class: return "Class";
    case EBinaryType::ObjectArray: return "ObjectArray";
    case EBinaryType::StringArray: return "StringArray";
    case EBinaryType::PrimitiveArray: return "PrimitiveArray";
  }
  return "unknown";
}

std::string_view ToString(EPrimitiveType type) {
  switch (type) {
    case EPrimitiveType::Boolean: return "Boolean";
    case EPrimitiveType::Byte: return "Byte";
    case EPrimitiveType::Char: return "Char";
    case EPrimitiveType::Decimal: return "Decimal";
    case EPrimitiveType::Double: return "Double";
    case EPrimitiveType::Int16: return "Int16";
    case EPrimitiveType::Int32: return "Int32";
    case EPrimitiveType::Int64: return "Int64";
    case EPrimitiveType::SByte: return "SByte";
    case EPrimitiveType::Single: return "Single";
    case EPrimitiveType::TimeSpan: return "TimeSpan";
    case EPrimitiveType::DateTime: return "DateTime";
    case EPrimitiveType::UInt16: return "UInt16";
    case EPrimitiveType::UInt32: return "UInt32";
    case EPrimitiveType::UInt64: return "UInt64";
    case EPrimitiveType::Null: return "Null";
    case EPrimitiveType::String: return "String";
  }
  return "unknown";
}

std::string_view ToString(EArrayShape shape) {
  switch (shape) {
    case EArrayShape::Single: return "Single";
    case EArrayShape::Jagged: return "Jagged";
    case EArrayShape::Rectangular: return "Rectangular";
    case EArrayShape::SingleOffset: return "SingleOffset";
    case EArrayShape::JaggedOffset: return "JaggedOffset";
    case EArrayShape::RectangularOffset: return "RectangularOffset";
  }
  return "unknown";
}

// Tells which codes can stand in front of a raw value: 3 and 5 pass, while 0, 4 and 17 are
// refused. Code 4 is unassigned in the format, and Null and String lie above 16.
bool IsValuePrimitive(EPrimitiveType type) {
  auto code = static_cast<uint8_t>(type);
  return code >= 1 && code <= 16 && code != 4;
}

// Gives the bytes a value takes in the stream. Zero means there is no fixed size, as for Char and
// Decimal, so callers must handle it before multiplying or shifting by the result.
int FixedSize(EPrimitiveType type) {
  switch (type) {
    case EPrimitiveType::Boolean:
    case EPrimitiveType::Byte:
    case EPrimitiveType::SByte: return 1;
    case EPrimitiveType::Int16:
    case EPrimitiveType::UInt16: return 2;
    case EPrimitiveType::Int32:
    case EPrimitiveType::UInt32:
    case EPrimitiveType::Single: return 4;
    case EPrimitiveType::Int64:
    case EPrimitiveType::UInt64:
    case EPrimitiveType::Double:
    case EPrimitiveType::TimeSpan:
    case EPrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

// Null has no runtime type of its own, so it shares System.Object with codes that match no
// enumerator.
std::string_view RuntimeTypeName(EPrimitiveType type) {
  switch (type) {
    case EPrimitiveType::Boolean: return "System.Boolean";
    case EPrimitiveType::Byte: return "System.Byte";
    case EPrimitiveType::Char: return "System.Char";
    case EPrimitiveType::Decimal: return "System.Decimal";
    case EPrimitiveType::Double: return "System.Double";
    case EPrimitiveType::Int16: return "System.Int16";
    case EPrimitiveType::Int32: return "System.Int32";
    case EPrimitiveType::Int64: return "System.Int64";
    case EPrimitiveType::SByte: return "System.SByte";
    case EPrimitiveType::Single: return "System.Single";
    case EPrimitiveType::TimeSpan: return "System.TimeSpan";
    case EPrimitiveType::DateTime: return "System.DateTime";
    case EPrimitiveType::UInt16: return "System.UInt16";
    case EPrimitiveType::UInt32: return "System.UInt32";
    case EPrimitiveType::UInt64: return "System.UInt64";
    case EPrimitiveType::String: return "System.String";
    case EPrimitiveType::Null: return "System.Object";
  }
  return "System.Object";
}

// ---- Primitive ----

Primitive Primitive::Boolean(bool value) { return {EPrimitiveType::Boolean, value ? 1u : 0u}; }
Primitive Primitive::Byte(uint8_t value) { return {EPrimitiveType::Byte, value}; }
Primitive Primitive::Char(char16_t value) { return {EPrimitiveType::Char, value}; }
// The value lives in _text and the bits stay 0, so code that looks just at the bits can't tell two
// decimals apart.
Primitive Primitive::Decimal(std::string text) {
  Primitive p(EPrimitiveType::Decimal, 0);
  p._text = std::move(text);
  return p;
}
// bit_cast keeps the exact pattern, including negative zero and NaN payloads, where a numeric
// conversion would drop the fraction.
Primitive Primitive::Double(double value) { return {EPrimitiveType::Double, std::bit_cast<uint64_t>(value)}; }
// Going through the unsigned type of the same width keeps the upper bits zero: -1 is stored as
// 0xFFFF, not as 64 one bits. FromBits masks to the same form, so both routes give equal bits for
// equal values.
Primitive Primitive::Int16(int16_t value) { return {EPrimitiveType::Int16, static_cast<uint16_t>(value)}; }
Primitive Primitive::Int32(int32_t value) { return {EPrimitiveType::Int32, static_cast<uint32_t>(value)}; }
Primitive Primitive::Int64(int64_t value) { return {EPrimitiveType::Int64, static_cast<uint64_t>(value)}; }
Primitive Primitive::SByte(int8_t value) { return {EPrimitiveType::SByte, static_cast<uint8_t>(value)}; }
Primitive Primitive::Single(float value) { return {EPrimitiveType::Single, std::bit_cast<uint32_t>(value)}; }
Primitive Primitive::TimeSpan(int64_t ticks) { return {EPrimitiveType::TimeSpan, static_cast<uint64_t>(ticks)}; }
Primitive Primitive::DateTime(uint64_t ticksAndKind) { return {EPrimitiveType::DateTime, ticksAndKind}; }
Primitive Primitive::UInt16(uint16_t value) { return {EPrimitiveType::UInt16, value}; }
Primitive Primitive::UInt32(uint32_t value) { return {EPrimitiveType::UInt32, value}; }
Primitive Primitive::UInt64(uint64_t value) { return {EPrimitiveType::UInt64, value}; }

// Decimal needs the text "0", since its value isn't in the bits. For the other numeric types, zero
// bits already mean zero, floating point included.
Primitive Primitive::Zero(EPrimitiveType type) {
  if (type == EPrimitiveType::Decimal) return Decimal("0");
  return {type, 0};
}

Primitive Primitive::FromBits(EPrimitiveType type, uint64_t bits) {
  int size = FixedSize(type);
  // Drops bits beyond the type's width: for Int16 the mask is 0xFFFF, so 0x12345 becomes 0x2345.
  // Eight-byte types are left out because shifting a 64-bit value by 64 is undefined.
  if (size > 0 && size < 8) bits &= (uint64_t{1} << (size * 8)) - 1;
  // FixedSize gives 0 for Char, so the mask above passes it by and its 16 bits are cut here.
  if (type == EPrimitiveType::Char) bits &= 0xFFFF;
  return {type, bits};
}

// The bits are stored without sign extension, so each narrow signed type is cast to its own width
// first: 0xFF gives -1 as SByte but 255 as Byte. A UInt64 of 2^63 or more comes out negative.
int64_t Primitive::AsInt64() const {
  switch (_type) {
    case EPrimitiveType::SByte: return static_cast<int8_t>(_bits);
    case EPrimitiveType::Int16: return static_cast<int16_t>(_bits);
    case EPrimitiveType::Int32: return static_cast<int32_t>(_bits);
    case EPrimitiveType::Int64:
    case EPrimitiveType::TimeSpan: return static_cast<int64_t>(_bits);
    default: return static_cast<int64_t>(_bits);
  }
}

// Reads floating-point types and nothing else: an Int32 of 5 gives 0.0 here, so integers have to
// go through AsInt64.
double Primitive::AsDouble() const {
  if (_type == EPrimitiveType::Double) return std::bit_cast<double>(_bits);
  if (_type == EPrimitiveType::Single) return std::bit_cast<float>(static_cast<uint32_t>(_bits));
  return 0.0;
}

std::string Primitive::ToString() const {
  char buffer[64];
  // to_chars ignores the locale and gives the shortest text that reads back as the same
  // floating-point value. It writes no terminator, so the string is built from the returned end
  // pointer.
  auto number = [&](auto value) {
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
  };
  switch (_type) {
    case EPrimitiveType::Boolean: return _bits ? "true" : "false";
    case EPrimitiveType::Decimal: return _text;
    case EPrimitiveType::Double: return number(std::bit_cast<double>(_bits));
    case EPrimitiveType::Single: return number(std::bit_cast<float>(static_cast<uint32_t>(_bits)));
    case EPrimitiveType::Char: {
      static const char* HEX = "0123456789ABCDEF";
      std::string out = "U+";
      // Prints four hex digits from the highest down, so 0x41 becomes U+0041. Showing the code
      // unit also works for half of a surrogate pair, which has no text of its own.
      for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(_bits >> shift) & 0xF];
      return out;
    }
    // One 64-bit field holds both parts: the low 62 bits are the ticks and the top two the kind.
    // For example, 0x4000000000000064 prints as "ticks 100 kind 1".
    case EPrimitiveType::DateTime:
      return "ticks " + number(_bits & 0x3FFFFFFFFFFFFFFFull) + " kind " + number(_bits >> 62);
    case EPrimitiveType::TimeSpan: return "ticks " + number(static_cast<int64_t>(_bits));
    case EPrimitiveType::SByte:
    case EPrimitiveType::Int16:
    case EPrimitiveType::Int32:
    case EPrimitiveType::Int64: return number(AsInt64());
    // Byte and the unsigned integers come here. Their stored bits are the value itself, so no cast
    // to a narrower type is needed.
    default: return number(_bits);
  }
}

// ---- MemberType ----

MemberType MemberType::Primitive(EPrimitiveType type) {
  MemberType t;
  t.binaryType = EBinaryType::Primitive;
  t.primitiveType = type;
  return t;
}

MemberType MemberType::String() {
  MemberType t;
  t.binaryType = EBinaryType::String;
  return t;
}

// Relies on a default-constructed MemberType having the binary type Object; changing that default
// would change this factory too.
MemberType MemberType::Object() { return MemberType{}; }

MemberType MemberType::SystemClass(std::string className) {
  MemberType t;
  t.binaryType = EBinaryType::SystemClass;
  t.className = std::move(className);
  return t;
}

MemberType MemberType::Class(std::string className, std::string libraryName) {
  MemberType t;
  t.binaryType = EBinaryType::Class;
  t.className = std::move(className);
  t.libraryName = std::move(libraryName);
  return t;
}

MemberType MemberType::ObjectArray() {
  MemberType t;
  t.binaryType = EBinaryType::ObjectArray;
  return t;
}

MemberType MemberType::StringArray() {
  MemberType t;
  t.binaryType = EBinaryType::StringArray;
  return t;
}

MemberType MemberType::PrimitiveArray(EPrimitiveType type) {
  MemberType t;
  t.binaryType = EBinaryType::PrimitiveArray;
  t.primitiveType = type;
  return t;
}

// Applies the rule that the reader's Normalise applies to what it reads, so a type built in code
// and the same type read from a stream have the same form.
MemberType MemberType::ClassIn(std::string className, std::string libraryName) {
  if (libraryName.empty() || libraryName == MSCORLIB_NAME) return SystemClass(std::move(className));
  return Class(std::move(className), std::move(libraryName));
}

bool MemberType::isArrayType() const {
  switch (binaryType) {
    case EBinaryType::ObjectArray:
    case EBinaryType::StringArray:
    case EBinaryType::PrimitiveArray: return true;
    case EBinaryType::SystemClass:
    // The empty test has to come first, because back() on an empty string is undefined.
    case EBinaryType::Class: return !className.empty() && className.back() == ']';
    default: return false;
  }
}

std::string MemberType::RuntimeTypeName() const {
  switch (binaryType) {
    // The nrbf:: prefix is needed here, because the member function of the same name hides the
    // free one. ToString below needs it for the same reason.
    case EBinaryType::Primitive: return std::string(nrbf::RuntimeTypeName(primitiveType));
    case EBinaryType::String: return "System.String";
    case EBinaryType::Object: return "System.Object";
    case EBinaryType::SystemClass:
    case EBinaryType::Class: return className;
    case EBinaryType::ObjectArray: return "System.Object[]";
    case EBinaryType::StringArray: return "System.String[]";
    case EBinaryType::PrimitiveArray: return std::string(nrbf::RuntimeTypeName(primitiveType)) + "[]";
  }
  return "System.Object";
}

// Adds just the detail that the binary type uses, giving for example "Primitive Int32" or
// "SystemClass System.Guid". For Class, the library follows in brackets. The reader puts this text
// in its messages about mismatched types.
std::string MemberType::ToString() const {
  std::string out(nrbf::ToString(binaryType));
  switch (binaryType) {
    case EBinaryType::Primitive:
    case EBinaryType::PrimitiveArray:
      out += " ";
      out += nrbf::ToString(primitiveType);
      break;
    case EBinaryType::SystemClass: out += " " + className; break;
    case EBinaryType::Class: out += " " + className + " (" + libraryName + ")"; break;
    default: break;
  }
  return out;
}

}  // namespace engine::nrbf
