/*
 * Allocates zeroed pixel rows and resets them to white on request.
 */
#include "font/bitmap.h"

#include <algorithm>

namespace sulam {

// Width 33 gives stride 8; bits_ needs stride_ initialised first.
Bitmap::Bitmap(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_(((width_ + 31) / 32) * 4),
      bits_(static_cast<std::size_t>(stride_) * height_, 0) {}

void Bitmap::FillWhite() { std::fill(bits_.begin(), bits_.end(), std::uint8_t{0}); }

}  // namespace sulam
