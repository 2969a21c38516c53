// Line layout: a whole CodeText in right-to-left lines that wrap at the canvas's left edge.
#pragma once

#include <cstdint>

#include "font/bitmap.h"
#include "translit/codetext.h"

namespace sulam {

inline constexpr std::int32_t LinePitch = 30;

// Draws the text on canvas (and makes it the TargetCanvas): words split at the space pair, the
// first one starting at column x of the line whose top row is y, each word that would reach column
// -1 moved to a new line LinePitch lower at column CanvasWidth() - 1. Words are measured and drawn
// whole, however long. Lines that cannot reach the canvas, and the off-canvas end of a long word,
// are skipped: the pixels are those of drawing everything.
void DrawCodeText(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView text);
// Paints the whole canvas white.
void ClearCanvas(Bitmap& canvas);
// The width of TargetCanvas's clip rectangle (0 while there is none).
std::int32_t CanvasWidth();

}  // namespace sulam
