#pragma once
// The vocabulary of the .NET Remoting Binary Format: record kinds, member kinds,
// primitive kinds and values, and the declared type of a member or array element.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::nrbf {

enum class ERecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class EBinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class EPrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class EArrayShape : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// The core library: classes from it are "system" classes and need no library record.
inline constexpr std::string_view MSCORLIB_NAME =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

std::string_view ToString(ERecordType type);
std::string_view ToString(EBinaryType type);
std::string_view ToString(EPrimitiveType type);
std::string_view ToString(EArrayShape shape);

// Whether a value of this kind can be stored (Null and String are only markers).
bool IsValuePrimitive(EPrimitiveType type);
// Bytes of one value, or 0 for the variable-length kinds (Char, Decimal).
int FixedSize(EPrimitiveType type);
// The runtime's name of the type, e.g. "System.Int32".
std::string_view RuntimeTypeName(EPrimitiveType type);

// One primitive value. Integers, floats and times keep their little-endian payload
// in `bits()`; Decimal keeps the invariant-culture text the runtime writes.
class Primitive {
 public:
  Primitive() = default;  // Int32 0
  static Primitive Boolean(bool value);
  static Primitive Byte(uint8_t value);
  static Primitive Char(char16_t value);
  static Primitive Decimal(std::string text);
  static Primitive Double(double value);
  static Primitive Int16(int16_t value);
  static Primitive Int32(int32_t value);
  static Primitive Int64(int64_t value);
  static Primitive SByte(int8_t value);
  static Primitive Single(float value);
  static Primitive TimeSpan(int64_t ticks);
  // Ticks in the low 62 bits, the kind (unspecified, UTC, local) in the top two.
  static Primitive DateTime(uint64_t ticksAndKind);
  static Primitive UInt16(uint16_t value);
  static Primitive UInt32(uint32_t value);
  static Primitive UInt64(uint64_t value);
  // The kind's default value (zero, false, "0").
  static Primitive Zero(EPrimitiveType type);
  // Raw payload of a fixed-size kind (the reader's constructor).
  static Primitive FromBits(EPrimitiveType type, uint64_t bits);

  EPrimitiveType type() const { return _type; }
  uint64_t bits() const { return _bits; }
  const std::string& decimalText() const { return _text; }

  bool AsBoolean() const { return _bits != 0; }
  // Sign-extended for the signed kinds, zero-extended for the others.
  int64_t AsInt64() const;
  // Single or Double as a double; 0 for other kinds.
  double AsDouble() const;

  std::string ToString() const;

  bool operator==(const Primitive& other) const = default;

 private:
  Primitive(EPrimitiveType type, uint64_t bits) : _type(type), _bits(bits) {}

  EPrimitiveType _type = EPrimitiveType::Int32;
  uint64_t _bits = 0;
  std::string _text;
};

// The declared type of a member or of an array's elements, as the member type
// table of a class record spells it. Library names stand in for library ids.
struct MemberType {
  EBinaryType binaryType = EBinaryType::Object;
  EPrimitiveType primitiveType = EPrimitiveType::Null;  // Primitive and PrimitiveArray
  std::string className;                                // SystemClass and Class
  std::string libraryName;                              // Class

  static MemberType Primitive(EPrimitiveType type);
  static MemberType String();
  static MemberType Object();
  static MemberType SystemClass(std::string className);
  static MemberType Class(std::string className, std::string libraryName);
  static MemberType ObjectArray();
  static MemberType StringArray();
  static MemberType PrimitiveArray(EPrimitiveType type);
  // SystemClass when the library is empty or the core library, else Class.
  static MemberType ClassIn(std::string className, std::string libraryName);

  bool isArrayType() const;
  // The runtime's full type name ("System.Int32", "Ns.Foo", "System.String[]").
  std::string RuntimeTypeName() const;
  std::string ToString() const;

  bool operator==(const MemberType& other) const = default;
};

}  // namespace engine::nrbf
