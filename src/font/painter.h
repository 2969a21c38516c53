// The glyph painter: puts single glyphs of a font onto a canvas in black.
//
// x is the canvas column of the glyph's column 0 (its rightmost), y the top row of the text line.
#pragma once

#include <cstdint>

#include "font/bitmap.h"
#include "font/font.h"
#include "font/glyphs.h"

namespace sulam {

struct PreparedGlyphs;

// How far the further marks drawn on one letter have stacked so far, above and below its own marks.
struct FurtherMarkStack {
  std::int64_t above = 0;
  std::int64_t below = 0;
};

// A letter glyph read as a mark glyph: its first 7 columns, with the Rise the loader would give it.
// The further marks of Qur'anic text are drawn from letter slots that no joining form uses.
TMarkGlyph MarkFromLetterGlyph(const TLetterGlyph& letter);

// Draws glyphs of one font onto one canvas, both of which must outlive the painter. Indices
// outside a set, and 255 for no glyph, draw nothing.
class GlyphPainter {
 public:
  GlyphPainter(Bitmap& canvas, const Font& font);
  // With the rows of a font still being made (what measures its ink reach).
  GlyphPainter(Bitmap& canvas, const PreparedGlyphs& glyphs) : canvas_(canvas), glyphs_(glyphs) {}

  // marks: mark code, DoubledBit and TildeBit (bits 6, 7 ignored). vowel_glyph: a mark glyph drawn
  // in place of the mark code's own, where that one goes (the open tanwin in place of the ordinary
  // one); NoGlyph for the mark code's own.
  void Letter(std::int64_t x, std::int64_t y, std::uint8_t glyph, std::uint8_t marks,
              std::uint8_t vowel_glyph = NoGlyph) const;
  // y: the mark's reference row (see Letter).
  void Mark(std::int64_t x, std::int64_t y, std::uint8_t glyph) const;
  void Sign(std::int64_t x, std::int64_t y, int glyph) const;
  // One more mark on a letter glyph drawn at (x, y) with the mark bits `marks`: mark glyph `glyph`,
  // or letter glyph `glyph` read as a mark (from_letters); above, on top of the letter's own marks
  // and of those stacked before, or below, under its own mark below.
  void FurtherMark(std::int64_t x, std::int64_t y, std::uint8_t letter_glyph, std::uint8_t marks,
                   bool from_letters, std::uint8_t glyph, bool below,
                   FurtherMarkStack& stack) const;
  Bitmap& Canvas() const { return canvas_; }

 private:
  Bitmap& canvas_;
  const PreparedGlyphs& glyphs_;
};

}  // namespace sulam
