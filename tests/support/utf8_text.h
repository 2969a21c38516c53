// UTF-8 of characters for the tests, written here rather than taken from the program's own codec,
// so that a fault in the codec cannot hide itself in the expected texts.
#pragma once

#include <string>
#include <string_view>

namespace sulam::testing_support {

inline void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

template <typename Char>
std::string Utf8Of(std::basic_string_view<Char> text) {
  std::string out;
  for (const Char c : text) AppendUtf8(static_cast<char32_t>(c), out);
  return out;
}

}  // namespace sulam::testing_support
