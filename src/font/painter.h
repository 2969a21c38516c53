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

// How far the further marks drawn on one letter have stacked so far, above and below its own marks.
struct FurtherMarkStack {
  std::int32_t above = 0;
  std::int32_t below = 0;
};

// A letter glyph read as a mark glyph: its first 7 columns, with the Rise the loader would give it.
TMarkGlyph MarkFromLetterGlyph(const TLetterGlyph& letter);

// Draws one more mark on a letter glyph drawn at (x, y) with the mark bits `marks`: above it, on top
// of its own marks and of those stacked before, or below, under its own mark below.
void DrawFurtherMark(std::int32_t x, std::int32_t y, std::uint8_t letter_glyph, std::uint8_t marks,
                     const TMarkGlyph& mark, bool below, FurtherMarkStack& stack);

}  // namespace sulam
