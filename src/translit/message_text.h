// Bytes from outside (arguments, file names, file contents) as they may stand in a message on a
// terminal: a control character would move the cursor, change colours or retitle the window.
#pragma once

#include <string>
#include <string_view>

namespace sulam {

namespace utf8_detail {

// The length of the well-formed UTF-8 character at the front of bytes, or 0 when the bytes there
// are none (or a character below U+0080, which is one byte).
constexpr std::size_t Utf8CharacterLength(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid =
      code >= Smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  return valid ? length : 0;
}

// The same for a printable character: no C1 control.
constexpr std::size_t PrintableUtf8Length(std::string_view bytes) {
  const std::size_t length = Utf8CharacterLength(bytes);
  const bool c1 = length == 2 && static_cast<unsigned char>(bytes[0]) == 0xC2 &&
                  static_cast<unsigned char>(bytes[1]) <= 0x9F;
  return c1 ? 0 : length;
}

}  // namespace utf8_detail

// The bytes with every control character (C0, DEL, C1) and every byte that is not part of valid
// UTF-8 written as \xNN; printable text (Arabic file names too) stays as it is. Escaping twice
// changes nothing more, so a message may be escaped where it is made and again where it is shown.
inline std::string EscapedForMessage(std::string_view bytes) {
  constexpr char Hex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    std::size_t length = 1;
    if (lead >= 0x20 && lead < 0x7F) {
      shown += bytes.front();
    } else if (length = utf8_detail::PrintableUtf8Length(bytes); length > 0) {
      shown.append(bytes.substr(0, length));
    } else {
      length = 1;
      shown += "\\x";
      shown += Hex[lead >> 4];
      shown += Hex[lead & 15];
    }
    bytes.remove_prefix(length);
  }
  return shown;
}

}  // namespace sulam
