// Synthetic glyph sets for the layout tests, and a reader that tells which glyph went where.
//
// Every glyph carries its own index in its rightmost column, so a test can read back from the
// pixels which glyph was drawn at which column: rows 12..18 of a line (letter rows 0..6, sign rows
// 2..8) hold the index in binary, row 19 (letter row 7) marks a letter glyph and row 20 (sign row
// 10) a sign glyph. No other column of a body has ink, and marks stay out of those rows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "font/bitmap.h"
#include "font/font.h"
#include "font/glyphs.h"
#include "font/painter_geometry.h"
#include "translit/codetext.h"

namespace sulam::testing {

struct GlyphWidth {
  int glyph;
  int width;
};

// Letter glyphs are 3 wide and sign glyphs 5 unless listed; every mark is one pixel in column 0,
// row 7 (drawn upwards, Rise 1) or, for the marks placed below, row 8 (hanging, Rise 0).
inline GlyphFont IdentityGlyphs(std::initializer_list<GlyphWidth> letter_widths,
                                std::initializer_list<GlyphWidth> sign_widths = {}) {
  GlyphFont glyphs;
  for (int g = 0; g < LetterGlyphCount; ++g) {
    TLetterGlyph glyph{};
    glyph.Width = 3;
    glyph.Anchor = 1;
    glyph.Columns[0] = static_cast<std::uint16_t>(g | 0x80);
    glyphs.letters[g] = glyph;
  }
  for (const GlyphWidth& w : letter_widths)
    glyphs.letters[w.glyph].Width = static_cast<std::uint8_t>(w.width);
  for (int g = 0; g < SignGlyphCount; ++g) {
    TSignGlyph glyph{};
    glyph.Width = 5;
    glyph.Columns[0] = static_cast<std::uint16_t>((g << 2) | 0x400);
    glyphs.signs[g] = glyph;
  }
  for (const GlyphWidth& w : sign_widths)
    glyphs.signs[w.glyph].Width = static_cast<std::uint8_t>(w.width);
  for (int g = 0; g < MarkGlyphCount; ++g) glyphs.marks[g] = TMarkGlyph{1, 1, {0x80}};
  for (const MarkOfCode& mark : MarkCodeGlyphs) {
    if (mark.place == MarkPlace::Below) glyphs.marks[mark.glyph] = TMarkGlyph{1, 0, {0x100}};
  }
  return glyphs;
}

inline Font IdentityFont(std::initializer_list<GlyphWidth> letter_widths,
                         std::initializer_list<GlyphWidth> sign_widths = {}) {
  return Font(IdentityGlyphs(letter_widths, sign_widths));
}

struct Drawn {
  char kind;  // 'L' letter glyph, 'S' sign glyph
  int glyph;
  int column;
  bool operator==(const Drawn&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  return out << d.kind << d.glyph << "@" << d.column;
}

// The glyphs drawn on the line with top row y, from right to left.
inline std::vector<Drawn> DrawnGlyphs(const Bitmap& canvas, int y) {
  std::vector<Drawn> drawn;
  for (int x = canvas.Width() - 1; x >= 0; --x) {
    const bool letter = canvas.IsBlack(x, y + 19);
    const bool sign = canvas.IsBlack(x, y + 20);
    if (!letter && !sign) continue;
    int index = 0;
    for (int bit = 0; bit < 7; ++bit) index |= canvas.IsBlack(x, y + 12 + bit) << bit;
    drawn.push_back({letter ? 'L' : 'S', index, x});
  }
  return drawn;
}

inline bool IsBlank(const Bitmap& canvas) {
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (canvas.IsBlack(x, y)) return false;
  return true;
}

// Words written as pairs: Letter(code, field) and Sign(code).
struct Pair {
  std::uint8_t letter_code;
  std::uint8_t field;
};
inline Pair Letter(std::uint8_t code, std::uint8_t field = 0) { return {code, field}; }
inline Pair Sign(std::uint8_t code) { return {SignLetter, code}; }
inline CodeText Codes(std::initializer_list<Pair> pairs) {
  CodeText text;
  for (const Pair& p : pairs) AppendPair(text, MakePair(p.letter_code, p.field));
  return text;
}

}  // namespace sulam::testing
