#include "cli/picture_deflate.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <cstring>

namespace sulam {
namespace {

// A Huffman code with the extra bits that follow it, in the order deflate sends bits: the first
// bit sent is the lowest.
struct Code {
  std::uint32_t bits = 0;
  std::uint32_t count = 0;
};

constexpr std::uint32_t Reversed(std::uint32_t code, std::uint32_t count) {
  std::uint32_t reversed = 0;
  for (std::uint32_t i = 0; i < count; ++i) reversed |= ((code >> i) & 1u) << (count - 1 - i);
  return reversed;
}

// The fixed literal/length code of RFC 1951, 3.2.6.
constexpr Code FixedLiteralLengthCode(std::uint32_t symbol) {
  if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
  return {Reversed(0xC0 + symbol - 280, 8), 8};
}

// RFC 1951, 3.2.5: the first length of each length symbol from 257, and its extra bits.
constexpr std::array<std::uint32_t, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,
                                                      15, 17, 19, 23, 27, 31, 35, 43,  51,  59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint32_t, 29> LengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                                           1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                                           4, 4, 4, 4, 5, 5, 5, 5, 0};
// The first distance of each distance code, and its extra bits.
constexpr std::array<std::uint32_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint32_t, 30> DistanceExtraBits = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,
                                                             4, 4, 5, 5, 6, 6, 7,  7,  8,  8,
                                                             9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr std::size_t MinCopy = 3;
constexpr std::size_t MaxCopy = 258;
constexpr std::size_t MaxDistance = 32768;

constexpr std::array<Code, 256> LiteralCodes = [] {
  std::array<Code, 256> codes{};
  for (std::uint32_t value = 0; value < 256; ++value) codes[value] = FixedLiteralLengthCode(value);
  return codes;
}();

// For each length from 3 to 258, its length symbol's code followed by the extra bits.
constexpr std::array<Code, MaxCopy + 1> LengthCodes = [] {
  std::array<Code, MaxCopy + 1> codes{};
  for (std::uint32_t length = MinCopy; length <= MaxCopy; ++length) {
    std::uint32_t symbol = 0;
    while (symbol + 1 < LengthBase.size() && LengthBase[symbol + 1] <= length) ++symbol;
    const Code code = FixedLiteralLengthCode(257 + symbol);
    codes[length] = {code.bits | (length - LengthBase[symbol]) << code.count,
                     code.count + LengthExtraBits[symbol]};
  }
  return codes;
}();

// Distance codes are five bits each in the fixed code.
constexpr Code DistanceCode(std::size_t distance) {
  std::uint32_t code = 0;
  while (code + 1 < DistanceBase.size() && DistanceBase[code + 1] <= distance) ++code;
  return {Reversed(code, 5) | static_cast<std::uint32_t>(distance - DistanceBase[code]) << 5,
          5 + DistanceExtraBits[code]};
}

constexpr Code EndOfBlock = FixedLiteralLengthCode(256);

// Bits into a buffer with room for every byte written plus eight: each Put stores the whole 64-bit
// accumulator and moves on by the bytes it completed, so there is no branch on the fill.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}

  void Put(Code code) { Put(code.bits, code.count); }
  void Put(std::uint64_t bits, std::uint32_t count) {  // count <= 56
    pending_ |= bits << filled_;
    filled_ += count;
    StoreLittleEndian(pending_, out_);
    out_ += filled_ >> 3;
    pending_ >>= filled_ & ~7u;
    filled_ &= 7;
  }
  // Pads the last byte with zero bits; returns the end of what was written.
  std::uint8_t* Finish() {
    StoreLittleEndian(pending_, out_);
    return out_ + (filled_ + 7) / 8;
  }

 private:
  static void StoreLittleEndian(std::uint64_t value, std::uint8_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &value, sizeof value);
    } else {
      for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }

  std::uint8_t* out_;
  std::uint64_t pending_ = 0;
  std::uint32_t filled_ = 0;
};

// A copy of `length` bytes (at least 3) from `distance` back, in pieces of at most 258 of which
// none is shorter than 3.
void PutCopy(std::size_t length, Code distance, BitWriter& out) {
  while (length > MaxCopy) {
    const std::size_t piece = length - MaxCopy >= MinCopy ? MaxCopy : length - MinCopy;
    out.Put(LengthCodes[piece].bits | std::uint64_t{distance.bits} << LengthCodes[piece].count,
            LengthCodes[piece].count + distance.count);
    length -= piece;
  }
  out.Put(LengthCodes[length].bits | std::uint64_t{distance.bits} << LengthCodes[length].count,
          LengthCodes[length].count + distance.count);
}

// How many bytes from `from` on, before `end`, are `value`; eight compared at a time.
std::size_t RunOf(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t value) {
  const std::uint64_t pattern = 0x0101010101010101ull * value;
  const std::uint8_t* at = from;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if (const std::uint64_t differs = word ^ pattern; differs != 0) {
      const int first = std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                                   : std::countl_zero(differs);
      return static_cast<std::size_t>(at - from) + static_cast<std::size_t>(first / 8);
    }
  }
  while (at < end && *at == value) ++at;
  return static_cast<std::size_t>(at - from);
}

// Literals, but a byte followed by at least three more of itself is a copy at distance 1.
void PutBytes(const std::uint8_t* from, const std::uint8_t* end, BitWriter& out) {
  constexpr Code Previous = DistanceCode(1);
  while (from < end) {
    const std::uint8_t value = *from++;
    out.Put(LiteralCodes[value]);
    const std::size_t run = RunOf(from, end, value);
    if (run >= MinCopy) {
      PutCopy(run, Previous, out);
      from += run;
    }
  }
}

bool SameAsAbove(const std::uint8_t* line, std::size_t line_bytes) {
  return std::memcmp(line, line - line_bytes, line_bytes) == 0;
}

void PutLines(std::span<const std::uint8_t> lines, std::size_t line_bytes, BitWriter& out) {
  const std::uint8_t* data = lines.data();
  std::size_t literal_from = 0;
  if (line_bytes >= MinCopy && line_bytes <= MaxDistance) {
    const Code above = DistanceCode(line_bytes);
    for (std::size_t line = line_bytes; line + line_bytes <= lines.size(); line += line_bytes) {
      if (!SameAsAbove(data + line, line_bytes)) continue;
      // The lines the same as the one above in a row are one copy: it may overlap itself.
      std::size_t after = line + line_bytes;
      while (after + line_bytes <= lines.size() && SameAsAbove(data + after, line_bytes))
        after += line_bytes;
      PutBytes(data + literal_from, data + line, out);
      PutCopy(after - line, above, out);
      literal_from = after;
      line = after;  // differs from the line above it: the loop steps past it
    }
  }
  PutBytes(data + literal_from, data + lines.size(), out);
}

}  // namespace

std::vector<std::uint8_t> DeflatePictureLines(std::span<const std::uint8_t> lines,
                                              std::size_t line_bytes) {
  // No code is longer than nine bits a byte: a literal at most nine, a copy of three or more at
  // most 31. Then the end of the block, Adler-32, and the eight bytes that each Put stores.
  constexpr std::size_t ZlibHeader = 2, Adler = 4, Slack = 8;
  std::vector<std::uint8_t> stream(ZlibHeader + (3 + 9 * lines.size() + 7 + 7) / 8 + Adler + Slack);
  stream[0] = 0x78;  // deflate with a 32 KiB window
  stream[1] = 0x01;  // the fastest level, no dictionary; 0x7801 is a multiple of 31
  BitWriter out(stream.data() + ZlibHeader);
  out.Put(0b011, 3);  // the last block (1), fixed codes (01)
  PutLines(lines, line_bytes, out);
  out.Put(EndOfBlock);
  std::uint8_t* end = out.Finish();
  const unsigned long adler = adler32_z(1, lines.data(), lines.size());
  for (int shift = 24; shift >= 0; shift -= 8) *end++ = static_cast<std::uint8_t>(adler >> shift);
  stream.resize(static_cast<std::size_t>(end - stream.data()));
  return stream;
}

}  // namespace sulam
