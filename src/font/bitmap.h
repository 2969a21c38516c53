// The drawing surface: a packed 1-bit monochrome bitmap of our own.
//
// Rows of bytes, `Stride` bytes apart; pixel x of a row is bit x % 8 of byte x / 8 (least
// significant bit first), 1 = black, 0 = white. That is the layout of QImage::Format_MonoLSB, so
// the window wraps this memory without a copy. Rows are padded to a multiple of 4 bytes, as
// QImage requires of a buffer it wraps.
#pragma once

#include <cstdint>
#include <vector>

namespace sulam {

struct ClipRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(std::int32_t width, std::int32_t height);  // white; sizes below 0 count as 0

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t Stride() const { return stride_; }
  std::uint8_t* Data() { return bits_.data(); }
  const std::uint8_t* Data() const { return bits_.data(); }
  std::uint8_t* Row(std::int32_t y) { return bits_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(std::int32_t y) const {
    return bits_.data() + static_cast<std::size_t>(y) * stride_;
  }

  // The whole bitmap: (0, 0) to (Width, Height), right and bottom edges excluded.
  ClipRect Clip() const { return {0, 0, width_, height_}; }

  // Points outside the bitmap are dropped silently.
  void SetBlack(std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x >> 3] |= static_cast<std::uint8_t>(1u << (x & 7));
  }
  bool IsBlack(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return (Row(y)[x >> 3] >> (x & 7)) & 1u;
  }
  void FillWhite();

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
  std::vector<std::uint8_t> bits_;
};

}  // namespace sulam
