#pragma once
// UTF-8 decoding for text drawing. Malformed bytes decode to U+FFFD, one per bad byte.
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The code point at s[i]; i moves past it.
char32_t NextCodepoint(std::string_view s, size_t& i);
std::u32string DecodeUtf8(std::string_view s);

}  // namespace engine
