// The glyph painter: puts single glyphs of the loaded glyph sets onto TargetCanvas in black.
//
// x is the canvas column of the glyph's column 0 (its rightmost), y the top row of the text line.
#pragma once

#include <cstdint>

#include "font/bitmap.h"

namespace sulam {

// The canvas all glyph drawing goes to; the layout sets it before drawing.
extern Bitmap* TargetCanvas;

void PlotPixel(std::int32_t x, std::int32_t y);
// glyph: 0..90, or 255 for none; marks: mark code, DoubledBit and TildeBit (bits 6, 7 ignored).
void DrawLetterGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph, std::uint8_t marks);
// y: the mark's reference row (see DrawLetterGlyph).
void DrawMarkGlyph(std::int32_t x, std::int32_t y, std::uint8_t glyph);
void DrawSignGlyph(std::int32_t x, std::int32_t y, int glyph);

}  // namespace sulam
