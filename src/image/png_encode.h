// A 1-bit picture as the bytes of a PNG file, in memory, with the program's own deflate and
// checksums: no file system and no library, so that the page's WebAssembly build writes pictures
// too (a browser canvas stops at 32,767 pixels, a long page's picture does not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "font/bitmap.h"

namespace sulam {

// The bytes of one row packed highest bit first, as PNG and PBM keep them.
std::size_t PackedRowBytes(const Bitmap& picture);
// Row y packed: 1 = black as in PBM, or with `white_is_one` 1 = white as in a PNG greyscale;
// `out` holds PackedRowBytes.
void PackRow(const Bitmap& picture, std::int32_t y, bool white_is_one, std::span<std::uint8_t> out);

// The lines a PNG of the picture deflates: each the filter byte 0 (none) and the row, white as 1.
std::vector<std::uint8_t> PngLines(const Bitmap& picture);
// A 1-bit greyscale PNG of the picture (at least 1 x 1): the signature, the header, the deflated
// lines as image data (in chunks below the format's 2^31 bytes), the end.
std::vector<std::uint8_t> PngBytes(const Bitmap& picture);

}  // namespace sulam
