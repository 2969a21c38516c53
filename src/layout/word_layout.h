// Joining and word drawing: contextual forms, lam-alif ligatures, measuring and drawing one word.
#pragma once

#include <array>
#include <cstdint>

#include "font/bitmap.h"
#include "translit/codetext.h"

namespace sulam {

// Width in pixels of the word (a CodeText without space pairs); an odd last byte is ignored.
std::int32_t MeasureWord(CodeView word);
// Draws the word from column x leftwards; y is the top row of the text line.
void DrawWord(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView word);

}  // namespace sulam
