// Line layout: a whole CodeText in right-to-left lines that wrap at the canvas's left edge.
#pragma once

#include <cstdint>

#include "font/bitmap.h"
#include "translit/codetext.h"

namespace sulam {

inline constexpr std::int32_t LinePitch = 30;

void DrawCodeText(Bitmap& canvas, std::int32_t x, std::int32_t y, CodeView text);
void ClearCanvas(Bitmap& canvas);
std::int32_t CanvasWidth();

}  // namespace sulam
