// `sulam render`: the window's picture of a text, written to a PNG or PBM file.
#pragma once

#include <cstdint>
#include <string_view>

#include "font/bitmap.h"
#include "font/font.h"

namespace sulam {

// The window's picture as designed.
inline constexpr std::int32_t DefaultRenderWidth = 328;
inline constexpr std::int32_t DefaultRenderHeight = 174;

// Lays the Latin text out as the window does: white picture, first line at its last column, row 0,
// each line of the text (split at LF) from a new picture line.
Bitmap RenderLatin(const Font& font, std::string_view latin, std::int32_t width,
                   std::int32_t height);

}  // namespace sulam
