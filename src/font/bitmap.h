// The drawing surface: a packed 1-bit monochrome bitmap of our own.
//
// Rows of bytes, `Stride` bytes apart; pixel x of a row is bit x % 8 of byte x / 8 (least
// significant bit first), 1 = black, 0 = white. That is the layout of QImage::Format_MonoLSB, so
// the window wraps this memory without a copy. Rows are padded to a multiple of 4 bytes, as
// QImage requires of a buffer it wraps.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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
  // Sets pixel x + k of row y for every bit k of `bits`, a run of up to 64 pixels ORed in at once;
  // what lies outside the bitmap is dropped. The row's padding beyond Width stays white.
  void OrRow(std::int64_t x, std::int64_t y, std::uint64_t bits) {
    if (y < 0 || y >= height_ || x >= width_ || x <= -64) return;
    if (x < 0) {
      bits >>= -x;
      x = 0;
    }
    if (width_ - x < 64) bits &= (std::uint64_t{1} << (width_ - x)) - 1;
    if (bits == 0) return;
    OrInside(Row(static_cast<std::int32_t>(y)), static_cast<std::size_t>(x), bits);
  }
  // OrRow for `count` rows from y down, each `width` pixels at most (width + 7 <= 32): rows[i]
  // goes to row y + i. A block that lies wholly inside the bitmap takes no per-row checks.
  void OrBlock(std::int64_t x, std::int64_t y, const std::uint32_t* rows, int count, int width) {
    if constexpr (std::endian::native == std::endian::little) {
      if (x >= 0 && y >= 0 && x + width <= width_ && y + count <= height_ &&
          (x >> 3) + 4 <= stride_) {
        std::uint8_t* at = Row(static_cast<std::int32_t>(y)) + (x >> 3);
        const unsigned shift = x & 7;
        for (int i = 0; i < count; ++i, at += stride_) {
          std::uint32_t word;
          std::memcpy(&word, at, 4);
          word |= rows[i] << shift;
          std::memcpy(at, &word, 4);
        }
        return;
      }
    }
    for (int i = 0; i < count; ++i) OrRow(x, y + i, rows[i]);
  }
  void FillWhite();

 private:
  // bits already cut to the row: x + (highest bit) < Width.
  void OrInside(std::uint8_t* row, std::size_t x, std::uint64_t bits) const {
    const std::size_t byte = x >> 3;
    const unsigned shift = x & 7;
    const std::uint64_t low = bits << shift;
    if constexpr (std::endian::native == std::endian::little) {
      if (byte + 8 <= static_cast<std::size_t>(stride_)) {
        std::uint64_t word;
        std::memcpy(&word, row + byte, 8);
        word |= low;
        std::memcpy(row + byte, &word, 8);
      } else {
        for (std::size_t i = 0; byte + i < static_cast<std::size_t>(stride_); ++i) {
          row[byte + i] |= static_cast<std::uint8_t>(low >> (8 * i));
        }
      }
    } else {
      for (std::size_t i = 0; i < 8 && byte + i < static_cast<std::size_t>(stride_); ++i) {
        row[byte + i] |= static_cast<std::uint8_t>(low >> (8 * i));
      }
    }
    if (shift != 0 && (bits >> (64 - shift)) != 0)
      row[byte + 8] |= static_cast<std::uint8_t>(bits >> (64 - shift));
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
  std::vector<std::uint8_t> bits_;
};

}  // namespace sulam
