#include "image/png_encode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "image/checksums.h"
#include "image/picture_deflate.h"

namespace sulam {
namespace {

// Our bitmap keeps pixel x in bit x % 8 counted from the lowest bit; PNG and PBM count from the
// highest.
constexpr std::array<std::uint8_t, 256> ReversedBits = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
    table[b] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

// The ReversedBits of each of eight bytes at once.
std::uint64_t ReversedBitsOfEachByte(std::uint64_t bytes) {
  bytes = (bytes >> 1 & 0x5555555555555555u) | (bytes & 0x5555555555555555u) << 1;
  bytes = (bytes >> 2 & 0x3333333333333333u) | (bytes & 0x3333333333333333u) << 2;
  return (bytes >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (bytes & 0x0F0F0F0F0F0F0F0Fu) << 4;
}

}  // namespace

std::size_t PackedRowBytes(const Bitmap& picture) {
  return (static_cast<std::size_t>(picture.Width()) + 7) / 8;
}

void PackRow(const Bitmap& picture, std::int32_t y, bool white_is_one,
             std::span<std::uint8_t> out) {
  const std::uint8_t* row = picture.Row(y);
  const std::uint8_t flip = white_is_one ? 0xFF : 0x00;
  const std::uint64_t flip_all = white_is_one ? ~std::uint64_t{0} : 0;
  std::size_t i = 0;
  for (; i + 8 <= out.size(); i += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, row + i, sizeof bytes);
    bytes = ReversedBitsOfEachByte(bytes) ^ flip_all;
    std::memcpy(out.data() + i, &bytes, sizeof bytes);
  }
  for (; i < out.size(); ++i) out[i] = ReversedBits[row[i]] ^ flip;
}

namespace {

void PutBigEndian32(std::uint32_t value, std::uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A chunk: the data's length, the type, the data and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& png, const char* type,
                 std::span<const std::uint8_t> data) {
  std::uint8_t head[8];
  PutBigEndian32(static_cast<std::uint32_t>(data.size()), head);
  std::memcpy(head + 4, type, 4);
  const std::uint32_t sum = Crc32(data, Crc32(std::span<const std::uint8_t>(head + 4, 4)));
  std::uint8_t crc[4];
  PutBigEndian32(sum, crc);
  png.insert(png.end(), head, head + sizeof head);
  png.insert(png.end(), data.begin(), data.end());
  png.insert(png.end(), crc, crc + sizeof crc);
}

}  // namespace

std::vector<std::uint8_t> PngLines(const Bitmap& picture) {
  const std::size_t row_bytes = PackedRowBytes(picture);
  std::vector<std::uint8_t> lines((row_bytes + 1) * static_cast<std::size_t>(picture.Height()));
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::span<std::uint8_t> line(lines.data() + (row_bytes + 1) * static_cast<std::size_t>(y),
                                       row_bytes + 1);
    line[0] = 0;
    PackRow(picture, y, /*white_is_one=*/true, line.subspan(1));
  }
  return lines;
}

std::vector<std::uint8_t> PngBytes(const Bitmap& picture) {
  static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint8_t header[13] = {};
  PutBigEndian32(static_cast<std::uint32_t>(picture.Width()), header);
  PutBigEndian32(static_cast<std::uint32_t>(picture.Height()), header + 4);
  header[8] = 1;  // bit depth; colour type 0 (grey), compression, filter and interlace all 0
  const std::vector<std::uint8_t> stream =
      DeflatePictureLines(PngLines(picture), PackedRowBytes(picture) + 1);
  constexpr std::size_t MaxChunk = std::size_t{1} << 30;
  std::vector<std::uint8_t> png(std::begin(Signature), std::end(Signature));
  constexpr std::size_t ChunkFrame = 12;  // length, type and CRC
  png.reserve(sizeof Signature + 3 * ChunkFrame + sizeof header + stream.size() +
              ChunkFrame * (stream.size() / MaxChunk));
  AppendChunk(png, "IHDR", header);
  for (std::size_t at = 0; at < stream.size(); at += MaxChunk) {
    AppendChunk(
        png, "IDAT",
        std::span<const std::uint8_t>(stream.data() + at, std::min(MaxChunk, stream.size() - at)));
  }
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace sulam
