// Where the painter puts a glyph and its marks relative to the point it is drawn at: the one
// statement of the painter's geometry, read by the painter, the layout's culling bound and the
// font checks.
#pragma once

#include <array>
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

}  // namespace sulam
