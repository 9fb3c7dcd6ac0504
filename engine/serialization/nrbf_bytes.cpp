/*
 * Reads and writes primitive values and length-prefixed strings as little-endian bytes. The reader
 * checks the bytes left before taking them, and reports failure as false with a message naming the
 * byte offset; a failed string or Char may leave the position partway through. The writer mirrors
 * these encodings but does not check its values itself: CheckWritable() tells beforehand whether a
 * value has a form the reader accepts.
 */
#include "engine/serialization/nrbf_bytes.h"

namespace engine::nrbf {

namespace {

constexpr size_t MAX_DECIMAL_TEXT = 64;

// Accepts an optional minus, digits, and a point only with digits on both sides: "-12.50" passes,
// while "+1", ".5", "5." and "1e3" do not.
bool IsDecimalText(std::string_view text) {
  if (text.empty() || text.size() > MAX_DECIMAL_TEXT) return false;
  size_t i = 0;
  if (text[0] == '-') ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  ++i;
  size_t fraction = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++fraction;
  return fraction > 0 && i == text.size();
}

std::string AtOffset(size_t offset) { return " at byte " + std::to_string(offset); }

}  // namespace

bool ByteReader::ReadByte(uint8_t& out, std::string& error) {
  if (remaining() < 1) {
    error = "data ends early" + AtOffset(_position);
    return false;
  }
  out = _data[_position++];
  return true;
}

bool ByteReader::ReadUnsigned(int size, uint64_t& out, std::string& error) {
  // Checked before anything is stored, so a failure leaves both the position and `out` as they
  // were.
  if (remaining() < static_cast<size_t>(size)) {
    error = "data ends early" + AtOffset(_position) + " (" + std::to_string(size) + " bytes needed, " +
            std::to_string(remaining()) + " left)";
    return false;
  }
  out = 0;
  // The lowest byte comes first whatever the machine's own order: 34 12 gives 0x34 | 0x12 << 8 =
  // 0x1234.
  for (int i = 0; i < size; ++i) out |= static_cast<uint64_t>(_data[_position + i]) << (8 * i);
  _position += static_cast<size_t>(size);
  return true;
}

bool ByteReader::ReadInt32(int32_t& out, std::string& error) {
  uint64_t raw = 0;
  if (!ReadUnsigned(4, raw, error)) return false;
  // The bits are kept and only read as signed: FF FF FF FF becomes -1.
  out = static_cast<int32_t>(static_cast<uint32_t>(raw));
  return true;
}

bool ByteReader::ReadLengthPrefixedString(std::string& out, std::string& error) {
  size_t start = _position;
  uint32_t length = 0;
  for (int i = 0;; ++i) {
    uint8_t b = 0;
    if (!ReadByte(b, error)) return false;
    // Ending at the fifth byte keeps the shift within 32 bits.
    if (i == 4) {
      // The fifth byte holds the top bits of a 31-bit length and ends the prefix.
      if (b > 0x07) {
        error = "string length prefix is too long" + AtOffset(start);
        return false;
      }
      length |= static_cast<uint32_t>(b) << 28;
      break;
    }
    // Seven bits a byte, lowest group first, with the high bit set while more follow: AC 02 gives
    // 44 + (2 << 7) = 300.
    length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) break;
  }
  // Compared before the string is filled, so a wrong length neither reads past the data nor causes
  // a huge allocation.
  if (length > remaining()) {
    error = "string of " + std::to_string(length) + " bytes runs past the end of data" + AtOffset(start);
    return false;
  }
  out.assign(reinterpret_cast<const char*>(_data.data() + _position), length);
  _position += length;
  return true;
}

bool ByteReader::ReadPrimitive(EPrimitiveType type, Primitive& out, std::string& error) {
  size_t start = _position;
  switch (type) {
    case EPrimitiveType::Boolean: {
      uint8_t b = 0;
      if (!ReadByte(b, error)) return false;
      // Any byte but 0 is true, as .NET's own reader takes it.
      out = Primitive::Boolean(b != 0);
      return true;
    }
    case EPrimitiveType::Char: {
      // One UTF-16 code unit, stored as its UTF-8 sequence.
      uint8_t b0 = 0;
      if (!ReadByte(b0, error)) return false;
      uint32_t code = 0;
      int extra = 0;
      // Lead bytes C0 and C1 could only start overlong forms, and those from F0 up start
      // characters too large for one code unit, so the branches leave them to the error.
      if (b0 < 0x80) {
        code = b0;
      } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        code = b0 & 0x1F;
        extra = 1;
      } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        code = b0 & 0x0F;
        extra = 2;
      } else {
        error = "invalid UTF-8 lead byte for a Char" + AtOffset(start);
        return false;
      }
      for (int i = 0; i < extra; ++i) {
        uint8_t b = 0;
        if (!ReadByte(b, error)) return false;
        if ((b & 0xC0) != 0x80) {
          error = "invalid UTF-8 sequence for a Char" + AtOffset(start);
          return false;
        }
        code = (code << 6) | (b & 0x3F);
      }
      // The lead byte alone cannot rule these out: E0 80 80 would decode to 0, and ED A0 80 to the
      // surrogate 0xD800.
      if ((extra == 2 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF)) {
        error = "invalid UTF-8 sequence for a Char" + AtOffset(start);
        return false;
      }
      out = Primitive::Char(static_cast<char16_t>(code));
      return true;
    }
    case EPrimitiveType::Decimal: {
      std::string text;
      if (!ReadLengthPrefixedString(text, error)) return false;
      if (!IsDecimalText(text)) {
        error = "Decimal text is not a decimal number" + AtOffset(start);
        return false;
      }
      out = Primitive::Decimal(std::move(text));
      return true;
    }
    default: {
      int size = FixedSize(type);
      // A size of 0 marks a type that has no fixed-width value to read.
      if (size == 0) {
        error = "primitive type " + std::to_string(static_cast<int>(type)) + " has no value" + AtOffset(start);
        return false;
      }
      uint64_t bits = 0;
      if (!ReadUnsigned(size, bits, error)) return false;
      out = Primitive::FromBits(type, bits);
      return true;
    }
  }
}

void ByteWriter::WriteUnsigned(uint64_t value, int size) {
  for (int i = 0; i < size; ++i) _bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::WriteLengthPrefixedString(std::string_view value) {
  uint32_t length = static_cast<uint32_t>(value.size());
  // Runs at least once, so an empty string still gets its length byte, 0. A length of 300 is
  // written as AC 02.
  do {
    uint8_t b = length & 0x7F;
    length >>= 7;
    if (length) b |= 0x80;
    _bytes.push_back(b);
  } while (length);
  _bytes.insert(_bytes.end(), value.begin(), value.end());
}

void ByteWriter::WritePrimitive(const Primitive& value) {
  switch (value.type()) {
    case EPrimitiveType::Char: {
      // One code unit is at most 0xFFFF, so three bytes are enough: 0x20AC becomes E2 82 AC. A
      // surrogate would come out as bytes ReadPrimitive() refuses.
      uint32_t c = static_cast<uint32_t>(value.bits());
      if (c < 0x80) {
        WriteByte(static_cast<uint8_t>(c));
      } else if (c < 0x800) {
        WriteByte(static_cast<uint8_t>(0xC0 | (c >> 6)));
        WriteByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
      } else {
        WriteByte(static_cast<uint8_t>(0xE0 | (c >> 12)));
        WriteByte(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        WriteByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
      }
      return;
    }
    case EPrimitiveType::Decimal: WriteLengthPrefixedString(value.decimalText()); return;
    default: WriteUnsigned(value.bits(), FixedSize(value.type())); return;
  }
}

// Returns the reason a value cannot be written, or an empty string when it can. The surrogate and
// decimal rules are those ReadPrimitive() applies.
std::string CheckWritable(const Primitive& value) {
  if (!IsValuePrimitive(value.type())) return "primitive of type Null or String has no value";
  if (value.type() == EPrimitiveType::Char && value.bits() >= 0xD800 && value.bits() <= 0xDFFF) {
    return "Char holds a lone UTF-16 surrogate, which UTF-8 cannot carry";
  }
  if (value.type() == EPrimitiveType::Decimal && !IsDecimalText(value.decimalText())) {
    return "Decimal text '" + value.decimalText() + "' is not a plain decimal number";
  }
  return {};
}

}  // namespace engine::nrbf
