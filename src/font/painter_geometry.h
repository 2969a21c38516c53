// Where the painter puts a glyph and its marks relative to the point it is drawn at, and which
// glyph draws a mark or a further mark: the one statement of the painter's geometry, read by the
// painter, the ink reach, the layout and the font checks.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "font/glyphs.h"
#include "translit/codetext.h"
#include "translit/tables.h"

namespace sulam {

// Row 0 of a glyph lands this many rows below the line's top row.
inline constexpr std::int32_t RaisedLetterBase = 10;
inline constexpr std::int32_t LetterBase = 12;
inline constexpr std::int32_t SignBase = 10;

constexpr std::int32_t LetterBaseOf(const TLetterGlyph& letter) {
  return letter.Raised ? RaisedLetterBase : LetterBase;
}

// The upper marks stand this many rows above the letter's "T" row.
inline constexpr std::int32_t UpperMarkGap = 2;
// The lower marks hang from base + LowerMarkOffset - Bottom: 2 rows below the "B" row.
inline constexpr std::int32_t LowerMarkOffset = 18;

// Marks above a letter stack upwards with this many blank rows between one and the next.
inline constexpr std::int32_t StackedMarkGap = 1;

// A pause mark drawn above the word before it has its lowest ink this many rows below the line's
// top row: clear of a vowel over a tall letter, which reaches row 11.
inline constexpr std::int32_t PauseMarkBottom = 9;

// How many rows higher than its own place a sign glyph is drawn as a pause mark over a word.
constexpr std::int32_t PauseMarkRise(const TSignGlyph& sign) {
  std::uint16_t rows = 0;
  for (int i = 0; i < sign.Width && i < SignGlyphColumns; ++i) rows |= sign.Columns[i];
  if (rows == 0) return 0;
  const std::int32_t lowest = GlyphRows - 1 - std::countl_zero(rows);
  return std::max(SignBase + lowest - PauseMarkBottom, 0);
}

// Rows 0 to 7 of a mark glyph are its upper half, drawn upwards from row 7; rows 8 to 15 its
// lower half, drawn downwards from row 8. A Rise above MaxRise counts as MaxRise.
inline constexpr std::uint16_t UpperHalf = 0x00FF;
inline constexpr std::uint16_t LowerHalf = 0xFF00;
inline constexpr std::uint8_t MaxRise = 8;

// The mark glyph of a mark code is the code minus 1; where it goes is the mark's own Place.
struct MarkOfCode {
  std::uint8_t glyph;
  MarkPlace place;
};

inline constexpr auto MarkCodeGlyphs = [] {
  std::array<MarkOfCode, MarkCount> glyphs{};
  for (std::size_t code = 0; code < MarkCount; ++code) {
    glyphs[code] = {
        Marks[code].Place == MarkPlace::None ? NoGlyph : static_cast<std::uint8_t>(code - 1),
        Marks[code].Place};
  }
  return glyphs;
}();
static_assert(MarkCodeGlyphs.back().glyph < ShaddaMarkGlyph);

// How a further mark (sign codes 31 to 40) is drawn on its letter: a mark glyph, or a letter glyph
// of the slots that no joining form uses, read as a mark (rows 0 to 7 above, 8 to 15 below).
struct FurtherMarkGlyph {
  enum class Set : std::uint8_t { None, Mark, Letter };
  Set set = Set::None;
  std::uint8_t glyph = NoGlyph;
  bool below = false;
};

// clang-format off
inline constexpr std::array<FurtherMarkGlyph, LastAttachedSign - FirstAttachedSign + 1> FurtherMarkGlyphs = [] {
  using enum FurtherMarkGlyph::Set;
  return std::to_array<FurtherMarkGlyph>({
      {Mark, 8, false},     // 31  "^a"  superscript alef: the glyph of "aA"
      {None, NoGlyph, false},  // 32  "^-"  open tanwin: drawn in place of the tanwin (OpenFathatanGlyph..)
      {Mark, 11, false},    // 33  "^m"  small high meem: the glyph of "M"
      {Letter, 76, true},   // 34  "^v"  small low meem
      {Mark, 3, false},     // 35  "^*"  small high rounded zero: the glyph of "*"
      {Letter, 77, false},  // 36  "^0"  small high upright rectangular zero
      {Mark, TildeMarkGlyph, false},  // 37  "^~"  small high madda: the maddah's glyph
      {Letter, 78, false},  // 38  "^i"  small high yeh
      {Letter, 79, false},  // 39  "^n"  small high noon
      {Letter, 80, false},  // 40  "^o"  rounded high stop with filled centre
  });
}();
// clang-format on

constexpr FurtherMarkGlyph FurtherMarkGlyphOf(std::uint8_t sign_code) {
  return IsAttachedSign(sign_code) ? FurtherMarkGlyphs[sign_code - FirstAttachedSign]
                                   : FurtherMarkGlyph{};
}

// At most this many further marks are drawn above a letter and this many below; more are kept in
// the text but not drawn, so that the height a line can ink stays bounded.
inline constexpr int MaxFurtherMarksDrawn = 2;

}  // namespace sulam
