#pragma once
// Little-endian cursors over the format's byte encodings: fixed-size integers,
// length-prefixed strings (seven bits per length byte) and primitive values.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialization/nrbf_types.h"

namespace engine::nrbf {

// Every read either succeeds or leaves a message in `error` and returns false.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : _data(data) {}

  size_t position() const { return _position; }
  size_t remaining() const { return _data.size() - _position; }

  bool ReadByte(uint8_t& out, std::string& error);
  bool ReadInt32(int32_t& out, std::string& error);
  // `size` bytes, little-endian, zero-extended.
  bool ReadUnsigned(int size, uint64_t& out, std::string& error);
  bool ReadLengthPrefixedString(std::string& out, std::string& error);
  bool ReadPrimitive(EPrimitiveType type, Primitive& out, std::string& error);

 private:
  std::span<const uint8_t> _data;
  size_t _position = 0;
};

class ByteWriter {
 public:
  void WriteByte(uint8_t value) { _bytes.push_back(value); }
  void WriteInt32(int32_t value) { WriteUnsigned(static_cast<uint32_t>(value), 4); }
  void WriteUnsigned(uint64_t value, int size);
  void WriteLengthPrefixedString(std::string_view value);
  // The caller has checked the value with CheckWritable.
  void WritePrimitive(const Primitive& value);

  std::vector<uint8_t>& bytes() { return _bytes; }

 private:
  std::vector<uint8_t> _bytes;
};

// Why a value cannot be written (a lone UTF-16 surrogate in a Char, a Decimal that is
// not plain decimal text), or empty.
std::string CheckWritable(const Primitive& value);

}  // namespace engine::nrbf
