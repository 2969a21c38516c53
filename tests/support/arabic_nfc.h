// NFC for the Arabic text of the tests: canonical order of the combining marks and the compositions
// of alif, waw, yeh and heh with hamza and maddah. Enough for comparing Arabic the way a program
// that normalises would, without a Unicode library.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace sulam::testing_support {

// The canonical combining class of the Arabic combining marks; 0 for everything else.
inline int CombiningClass(char32_t c) {
  if (c >= 0x064B && c <= 0x0652) return static_cast<int>(27 + (c - 0x064B));
  if (c == 0x0670) return 35;
  if (c >= 0x08F0 && c <= 0x08F2) return static_cast<int>(27 + (c - 0x08F0));
  if (c == 0x0618 || c == 0x0619 || c == 0x061A) return static_cast<int>(30 + (c - 0x0618));
  switch (c) {
    case 0x0655:
    case 0x0656:
    case 0x065C:
    case 0x065F:
    case 0x06E3:
    case 0x06EA:
    case 0x06ED:
      return 220;
    default:
      break;
  }
  if ((c >= 0x0610 && c <= 0x0617) || (c >= 0x0653 && c <= 0x065E) ||
      (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
      c == 0x06EB || c == 0x06EC) {
    return 230;
  }
  return 0;
}

inline char32_t Composed(char32_t starter, char32_t mark) {
  struct Row {
    char32_t starter, mark, composed;
  };
  static constexpr Row rows[] = {
      {0x0627, 0x0653, 0x0622}, {0x0627, 0x0654, 0x0623}, {0x0648, 0x0654, 0x0624},
      {0x0627, 0x0655, 0x0625}, {0x064A, 0x0654, 0x0626}, {0x06D5, 0x0654, 0x06C0},
      {0x06C1, 0x0654, 0x06C2}, {0x06D2, 0x0654, 0x06D3},
  };
  for (const Row& r : rows) {
    if (r.starter == starter && r.mark == mark) return r.composed;
  }
  return 0;
}

inline std::u32string Utf8ToUtf32(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// Canonical order, then canonical composition, over well-formed UTF-8; returns UTF-32.
inline std::u32string ArabicNfc(const std::string& utf8) {
  std::u32string text = Utf8ToUtf32(utf8);
  for (std::size_t i = 0; i < text.size();) {  // each run of combining marks, stably by class
    std::size_t end = i;
    while (end < text.size() && CombiningClass(text[end]) != 0) ++end;
    std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i),
                     text.begin() + static_cast<std::ptrdiff_t>(end),
                     [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
    i = end == i ? i + 1 : end;
  }
  std::u32string out;
  std::size_t starter = std::u32string::npos;
  int last_class = 0;
  for (char32_t c : text) {
    const int cc = CombiningClass(c);
    if (starter != std::u32string::npos &&
        (last_class < cc || (last_class == 0 && out.size() == starter + 1))) {
      if (const char32_t composed = Composed(out[starter], c); composed != 0 && cc != 0) {
        out[starter] = composed;
        continue;
      }
    }
    if (cc == 0) starter = out.size();
    last_class = cc;
    out += c;
  }
  return out;
}

}  // namespace sulam::testing_support
