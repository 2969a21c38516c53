// The glyph sets of a font as rows of pixels in the canvas's bit order, so that the painter ORs a
// glyph onto the canvas a row at a time; made once with the font.
#pragma once

#include <array>
#include <cstdint>

#include "font/glyphs.h"

namespace sulam {

// Glyph rows in the canvas's bit order: bit k of a row is the pixel k columns right of the glyph's
// leftmost column. Only the rows from the first to the last that are drawn are kept.
struct RowPicture {
  std::uint8_t first = 0;  // glyph row of rows[0]
  std::uint8_t count = 0;
  std::uint8_t width = 0;
  std::array<std::uint32_t, GlyphRows> rows{};
};

// Canvas positions are worked out in 64 bits: a glyph drawn near the ends of the 32-bit range
// must be clipped, not wrap around.
struct PreparedLetter {
  RowPicture body;
  std::int64_t base = 0;    // the body's row 0, from the line's top row
  std::int64_t anchor = 0;  // the anchor column, from x
  std::int64_t upper = 0;   // the upper mark reference row, from the line's top row
  std::int64_t lower = 0;   // the lower one
};

struct PreparedMark {
  RowPicture rows;          // only the rows drawn: one half of the glyph
  std::int64_t top = 0;     // where glyph row 0 lands, from the reference row
  std::int64_t centre = 0;  // the mark's column 0, from the anchor column
  std::int64_t lift = 0;    // how far the next mark above it moves up: its height and a blank row
  std::int64_t depth = 0;   // how many rows a mark that hangs takes below its reference row
};

struct PreparedGlyphs {
  std::array<PreparedLetter, LetterGlyphCount> letters;
  std::array<PreparedMark, MarkGlyphCount> marks;
  std::array<PreparedMark, LetterGlyphCount> letters_as_marks;
  std::array<RowPicture, SignGlyphCount> signs;
};

PreparedGlyphs PrepareGlyphs(const GlyphFont& glyphs);

}  // namespace sulam
