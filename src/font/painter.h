// The glyph painter: puts single glyphs of the loaded glyph sets onto TargetCanvas in black.
//
// x is the canvas column of the glyph's column 0 (its rightmost), y the top row of the text line.
#pragma once

#include <cstdint>

#include "font/bitmap.h"
#include "font/glyphs.h"

namespace sulam {

// The canvas all glyph drawing goes to; the layout sets it before drawing.
extern Bitmap* TargetCanvas;

void PlotPixel(std::int32_t x, std::int32_t y);
// glyph: 0..90, or 255 for none; marks: mark code, DoubledBit and TildeBit (bits 6, 7 ignored).
void DrawLetterGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph, std::uint8_t marks);
// y: the mark's reference row (see DrawLetterGlyph).
void DrawMarkGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph);
void DrawSignGlyph(std::int32_t x, std::int32_t y, int glyph);

// The glyph sets as rows of pixels in the canvas's bit order, so that a glyph is ORed onto the
// canvas a row at a time. Made from the sets on first use and made again whenever they have changed
// since (found by comparing a few kilobytes), so that glyphs set by hand draw as they are.
struct PreparedGlyphs;
const PreparedGlyphs& PreparedLoadedGlyphs();

// How far the further marks drawn on one letter have stacked so far, above and below its own marks.
struct FurtherMarkStack {
  std::int64_t above = 0;
  std::int64_t below = 0;
};

// A letter glyph read as a mark glyph: its first 7 columns, with the Rise the loader would give it.
// The further marks of Qur'anic text are drawn from letter slots that no joining form uses.
TMarkGlyph MarkFromLetterGlyph(const TLetterGlyph& letter);

// The calls above for drawing many glyphs onto one canvas: the sets are looked at once, when the
// painter is made, and not again. The pixels are those of the calls above.
class GlyphPainter {
 public:
  explicit GlyphPainter(Bitmap& canvas) : canvas_(canvas), glyphs_(PreparedLoadedGlyphs()) {}

  // vowel_glyph: a mark glyph drawn in place of the mark code's own, where that one goes (the
  // open tanwin in place of the ordinary one); NoGlyph for the mark code's own.
  void Letter(std::int64_t x, std::int64_t y, std::uint8_t glyph, std::uint8_t marks,
              std::uint8_t vowel_glyph = NoGlyph) const;
  void Mark(std::int64_t x, std::int64_t y, std::uint8_t glyph) const;
  void Sign(std::int64_t x, std::int64_t y, int glyph) const;
  // One more mark on a letter glyph drawn at (x, y) with the mark bits `marks`: mark glyph `glyph`,
  // or letter glyph `glyph` read as a mark (from_letters); above, on top of the letter's own marks
  // and of those stacked before, or below, under its own mark below.
  void FurtherMark(std::int64_t x, std::int64_t y, std::uint8_t letter_glyph, std::uint8_t marks,
                   bool from_letters, std::uint8_t glyph, bool below,
                   FurtherMarkStack& stack) const;

 private:
  Bitmap& canvas_;
  const PreparedGlyphs& glyphs_;
};

}  // namespace sulam
