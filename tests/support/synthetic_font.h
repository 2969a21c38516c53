// A font file in the format of arabfont.txt whose every glyph is made up from its index: widths,
// anchors, markers and pixels all differ from glyph to glyph, so that a picture drawn with it shows
// which glyph went where. Marks keep their ink in the half they are drawn from (rows 0-7 above,
// 8-15 for the four marks placed below), as the painter expects.
#pragma once

#include <cstdint>
#include <string>

namespace sulam::testing_support {

inline std::uint32_t SyntheticBits(std::uint32_t k) {  // a small integer hash
  k ^= k >> 16;
  k *= 0x7FEB352Du;
  k ^= k >> 15;
  k *= 0x846CA68Bu;
  k ^= k >> 16;
  return k;
}

// All 148 blocks (91 letter, 17 mark, 40 sign glyphs), CR LF line ends.
inline std::string SyntheticFontText() {
  std::string text;
  const auto line = [&](const std::string& l) { text += l + "\r\n"; };
  for (int block = 0; block < 148; ++block) {
    const bool letter = block < 91;
    const bool mark = block >= 91 && block < 108;
    const int mark_glyph = block - 91;
    const bool mark_below = mark && ((mark_glyph + 1) & 3) == 3 && mark_glyph < 15;
    const int width = letter ? 1 + block % 12 : mark ? 1 + block % 7 : 1 + block % 17;
    std::string header(static_cast<std::size_t>(width), '.');
    if (letter)
      header[static_cast<std::size_t>(SyntheticBits(static_cast<std::uint32_t>(block)) % width)] =
          'M';
    header += letter && block % 5 == 0 ? '1' : '0';
    line(header);
    for (int row = 0; row < 16; ++row) {
      std::string pixels;
      for (int p = 0; p < width; ++p) {
        bool ink = SyntheticBits(static_cast<std::uint32_t>(block * 1000 + row * 20 + p)) % 3 == 0;
        if (mark && (row < 8) == mark_below) ink = false;
        pixels += ink ? '@' : '.';
      }
      if (letter) pixels += row == 2 + block % 5 ? 'T' : row == 10 + block % 6 ? 'B' : '.';
      line(pixels);
    }
  }
  return text;
}

}  // namespace sulam::testing_support
