// `sulam render`: the window's picture of a text, written to a PNG or PBM file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "font/bitmap.h"

namespace sulam {

// The window's picture as designed.
inline constexpr std::int32_t DefaultRenderWidth = 328;
inline constexpr std::int32_t DefaultRenderHeight = 174;
// Large enough for any screen, small enough that a typo cannot ask for gigabytes.
inline constexpr std::int32_t MaxRenderSide = 16384;

// Lays the Latin text out as the window does: white picture, first line at its last column, row 0.
// The glyph sets must be loaded.
Bitmap RenderLatin(std::string_view latin, std::int32_t width, std::int32_t height);

// args: what follows "render". Reads standard input (`in`) when there is no TEXT or it is "-".
// Returns the exit status: 0, 1 for input/output errors, 2 for usage errors.
int RunRenderCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& err);

inline constexpr std::string_view RenderUsage =
    "usage: sulam render [TEXT|-] -o FILE [--width W] [--height H]\n";

}  // namespace sulam
