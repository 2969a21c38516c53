#include "image/picture_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "image/checksums.h"
#include "image/huffman_code.h"

namespace sulam {
namespace {

constexpr std::size_t MinCopy = 3;
constexpr std::size_t MaxCopy = 258;
constexpr std::size_t MaxDistance = 32768;
constexpr std::size_t LiteralLengthSymbols = 286;  // literals, the end of the block, 29 lengths
constexpr std::size_t DistanceSymbols = 30;
constexpr std::uint32_t EndOfBlock = 256;
constexpr std::uint32_t MaxCodeBits = 15;

// RFC 1951, 3.2.5: the first length of each length symbol from 257, and its extra bits.
constexpr std::array<std::uint32_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint32_t, 29> LengthExtraBits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The first distance of each distance symbol, and its extra bits.
constexpr std::array<std::uint32_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint32_t, 30> DistanceExtraBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                             4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                             9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A length or a distance as deflate sends it: a symbol, then `extra_count` bits of `extra`.
struct Symbol {
  std::uint32_t symbol = 0;
  std::uint32_t extra = 0;
  std::uint32_t extra_count = 0;
};

// For each length from 3 to 258, its symbol (257 to 285) and extra bits.
constexpr std::array<Symbol, MaxCopy + 1> LengthSymbols = [] {
  std::array<Symbol, MaxCopy + 1> symbols{};
  for (std::uint32_t length = MinCopy; length <= MaxCopy; ++length) {
    std::uint32_t index = 0;
    while (index + 1 < LengthBase.size() && LengthBase[index + 1] <= length) ++index;
    symbols[length] = {257 + index, length - LengthBase[index], LengthExtraBits[index]};
  }
  return symbols;
}();

constexpr Symbol DistanceSymbol(std::size_t distance) {
  std::uint32_t index = 0;
  while (index + 1 < DistanceBase.size() && DistanceBase[index + 1] <= distance) ++index;
  return {index, static_cast<std::uint32_t>(distance - DistanceBase[index]),
          DistanceExtraBits[index]};
}

// The lengths of the fixed codes (RFC 1951, 3.2.6). Symbols 286 and 287 are never sent, but
// they have codes, which come before those of nine bits.
constexpr std::array<std::uint8_t, LiteralLengthSymbols + 2> FixedLiteralLengthLengths = [] {
  std::array<std::uint8_t, LiteralLengthSymbols + 2> lengths{};
  for (std::size_t s = 0; s < lengths.size(); ++s)
    lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  return lengths;
}();
constexpr std::array<std::uint8_t, DistanceSymbols> FixedDistanceLengths = [] {
  std::array<std::uint8_t, DistanceSymbols> lengths{};
  lengths.fill(5);
  return lengths;
}();

// Bits of a code, first bit sent lowest, and how many.
struct Code {
  std::uint64_t bits = 0;
  std::uint32_t count = 0;
};

constexpr std::uint32_t MaxPutBits = 56;  // with at most 7 pending, 64 bits

// Bits into a buffer with room for every byte written plus eight: each Put stores the whole 64-bit
// accumulator and moves on by the bytes it completed, so there is no branch on the fill.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}

  void Put(Code code) { Put(code.bits, code.count); }
  void Put(std::uint64_t bits, std::uint32_t count) {  // count <= MaxPutBits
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

// The parse, as tokens: a literal byte is its value, a copy of 3 to 258 bytes is 256 + 2 (length
// - 3) + 0 from the byte before or 1 from the line above. Parsed once, counted, then written.
using Token = std::uint16_t;
constexpr std::size_t TokenKinds = 256 + 2 * (MaxCopy - MinCopy + 1);
enum CopyFrom : Token { ByteBefore = 0, LineAbove = 1 };

constexpr Token CopyToken(std::size_t length, CopyFrom from) {
  return static_cast<Token>(256 + 2 * (length - MinCopy) + from);
}

class Parse {
 public:
  explicit Parse(std::size_t most) : tokens_(std::make_unique_for_overwrite<Token[]>(most)) {}

  void Literal(std::uint8_t value) { Add(value); }
  void Literals(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Add(bytes[i]);
  }
  // A copy of `length` bytes (at least 3) in pieces of at most 258 of which none is shorter
  // than 3.
  void Copy(std::size_t length, CopyFrom from) {
    while (length > MaxCopy) {
      const std::size_t piece = length - MaxCopy >= MinCopy ? MaxCopy : length - MinCopy;
      Add(CopyToken(piece, from));
      length -= piece;
    }
    Add(CopyToken(length, from));
  }

  std::span<const Token> Tokens() const { return {tokens_.get(), size_}; }
  const std::array<std::uint32_t, TokenKinds>& Counts() const { return counts_; }

 private:
  void Add(Token token) {
    tokens_[size_++] = token;
    ++counts_[token];
  }

  std::unique_ptr<Token[]> tokens_;  // each stands for a byte or more: no more than the bytes
  std::size_t size_ = 0;
  std::array<std::uint32_t, TokenKinds> counts_{};
};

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

std::uint64_t LoadLittleEndian(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  }
  return word;
}

// A flag at each zero byte of `word`: the lowest is exact, those above it may not be.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
}

// Literals, but a byte followed by at least three more of itself is a copy at distance 1.
void ParseBytes(const std::uint8_t* from, const std::uint8_t* end, Parse& out) {
  // Eight bytes at a time: where one is the same as the next three, their difference is zero.
  while (end - from >= 8 + 3) {
    const std::uint64_t word = LoadLittleEndian(from);
    const std::uint64_t starts =
        ZeroBytes((word ^ LoadLittleEndian(from + 1)) | (word ^ LoadLittleEndian(from + 2)) |
                  (word ^ LoadLittleEndian(from + 3)));
    if (starts == 0) {
      out.Literals(from, 8);
      from += 8;
      continue;
    }
    const std::size_t first = static_cast<std::size_t>(std::countr_zero(starts)) / 8;
    out.Literals(from, first + 1);
    const std::uint8_t value = from[first];
    from += first + 1;
    const std::size_t run = RunOf(from, end, value);
    out.Copy(run, ByteBefore);
    from += run;
  }
  while (from < end) {
    const std::uint8_t value = *from++;
    out.Literal(value);
    const std::size_t run = RunOf(from, end, value);
    if (run >= MinCopy) {
      out.Copy(run, ByteBefore);
      from += run;
    }
  }
}

bool SameAsAbove(const std::uint8_t* line, std::size_t line_bytes) {
  return std::memcmp(line, line - line_bytes, line_bytes) == 0;
}

bool CopiesLines(std::size_t line_bytes) {
  return line_bytes >= MinCopy && line_bytes <= MaxDistance;
}

// Lines the same as the one above are a copy of it, the rest is bytes.
void ParseLines(std::span<const std::uint8_t> lines, std::size_t line_bytes, Parse& out) {
  const std::uint8_t* data = lines.data();
  std::size_t literal_from = 0;
  if (CopiesLines(line_bytes)) {
    for (std::size_t line = line_bytes; line + line_bytes <= lines.size(); line += line_bytes) {
      if (!SameAsAbove(data + line, line_bytes)) continue;
      // The lines the same as the one above in a row are one copy: it may overlap itself.
      std::size_t after = line + line_bytes;
      while (after + line_bytes <= lines.size() && SameAsAbove(data + after, line_bytes))
        after += line_bytes;
      ParseBytes(data + literal_from, data + line, out);
      out.Copy(after - line, LineAbove);
      literal_from = after;
      line = after;  // differs from the line above it: the loop steps past it
    }
  }
  ParseBytes(data + literal_from, data + lines.size(), out);
}

// The symbols that the tokens stand for, counted: the codes are made for them.
struct SymbolCounts {
  std::array<std::uint32_t, LiteralLengthSymbols> literal_length{};
  std::array<std::uint32_t, DistanceSymbols> distance{};
};

SymbolCounts CountSymbols(const std::array<std::uint32_t, TokenKinds>& tokens, Symbol above) {
  SymbolCounts counts;
  std::copy_n(tokens.begin(), 256, counts.literal_length.begin());
  for (std::size_t length = MinCopy; length <= MaxCopy; ++length) {
    for (const CopyFrom from : {ByteBefore, LineAbove}) {
      const std::uint32_t count = tokens[CopyToken(length, from)];
      counts.literal_length[LengthSymbols[length].symbol] += count;
      counts.distance[from == LineAbove ? above.symbol : 0] += count;
    }
  }
  counts.literal_length[EndOfBlock] = 1;
  return counts;
}

// The code of each token (a copy's length and distance with their extra bits, at most
// 15 + 5 + 15 + 13 bits: one Put) in codes of the given lengths.
class TokenCodes {
 public:
  TokenCodes(std::span<const std::uint8_t> literal_length_lengths,
             std::span<const std::uint8_t> distance_lengths, Symbol above) {
    std::array<std::uint32_t, LiteralLengthSymbols + 2> codes{};
    CanonicalCodes(literal_length_lengths, std::span(codes).first(literal_length_lengths.size()));
    std::array<std::uint32_t, DistanceSymbols> distance_codes{};
    CanonicalCodes(distance_lengths, distance_codes);
    for (std::size_t value = 0; value < 256; ++value)
      codes_[value] = {codes[value], literal_length_lengths[value]};
    end_ = {codes[EndOfBlock], literal_length_lengths[EndOfBlock]};
    for (const CopyFrom from : {ByteBefore, LineAbove}) {
      const Symbol distance = from == LineAbove ? above : DistanceSymbol(1);
      const Code distance_code = {
          distance_codes[distance.symbol] | std::uint64_t{distance.extra}
                                                << distance_lengths[distance.symbol],
          distance_lengths[distance.symbol] + distance.extra_count};
      for (std::size_t length = MinCopy; length <= MaxCopy; ++length) {
        const Symbol& symbol = LengthSymbols[length];
        const std::uint32_t count = literal_length_lengths[symbol.symbol];
        const Code length_code = {codes[symbol.symbol] | std::uint64_t{symbol.extra} << count,
                                  count + symbol.extra_count};
        codes_[CopyToken(length, from)] = {
            length_code.bits | distance_code.bits << length_code.count,
            length_code.count + distance_code.count};
      }
    }
  }

  std::uint64_t Bits(const std::array<std::uint32_t, TokenKinds>& counts) const {
    std::uint64_t bits = end_.count;
    for (std::size_t t = 0; t < TokenKinds; ++t) bits += std::uint64_t{counts[t]} * codes_[t].count;
    return bits;
  }

  void Write(std::span<const Token> tokens, BitWriter& out) const {
    // Two codes at a time where they fit in one Put (literals always do): half the steps of the
    // writer's chain of shifts.
    std::size_t i = 0;
    for (; i + 1 < tokens.size(); i += 2) {
      const Code& first = codes_[tokens[i]];
      const Code& second = codes_[tokens[i + 1]];
      if (first.count + second.count <= MaxPutBits) {
        out.Put(first.bits | second.bits << first.count, first.count + second.count);
      } else {
        out.Put(first);
        out.Put(second);
      }
    }
    if (i < tokens.size()) out.Put(codes_[tokens[i]]);
    out.Put(end_);
  }

 private:
  std::array<Code, TokenKinds> codes_{};
  Code end_;
};

// The code lengths of a dynamic block, themselves in a Huffman code (RFC 1951, 3.2.7): lengths
// as symbols 0 to 15, a length repeated 3 to 6 times more as 16, runs of no code as 17 and 18.
class DynamicHeader {
 public:
  DynamicHeader(std::span<const std::uint8_t> literal_length_lengths,
                std::span<const std::uint8_t> distance_lengths) {
    literal_lengths_ = LastCoded(literal_length_lengths, 257);
    distances_ = LastCoded(distance_lengths, 1);
    std::array<std::uint8_t, LiteralLengthSymbols + DistanceSymbols> all{};
    std::copy_n(literal_length_lengths.begin(), literal_lengths_, all.begin());
    std::copy_n(distance_lengths.begin(), distances_, all.begin() + literal_lengths_);
    RunLengths(std::span(all.data(), literal_lengths_ + distances_));
    std::array<std::uint32_t, 19> counts{};
    for (std::size_t i = 0; i < item_count_; ++i) ++counts[items_[i].symbol];
    HuffmanLengths(counts, 7, lengths_);
    CanonicalCodes(lengths_, codes_);
    length_lengths_ = 19;
    while (length_lengths_ > 4 && lengths_[LengthOrder[length_lengths_ - 1]] == 0)
      --length_lengths_;
  }

  std::uint64_t Bits() const {
    std::uint64_t bits = 5 + 5 + 4 + 3 * length_lengths_;
    for (std::size_t i = 0; i < item_count_; ++i)
      bits += lengths_[items_[i].symbol] + items_[i].extra_count;
    return bits;
  }

  void Write(BitWriter& out) const {
    out.Put(literal_lengths_ - 257, 5);
    out.Put(distances_ - 1, 5);
    out.Put(length_lengths_ - 4, 4);
    for (std::size_t i = 0; i < length_lengths_; ++i) out.Put(lengths_[LengthOrder[i]], 3);
    for (std::size_t i = 0; i < item_count_; ++i) {
      const Symbol& item = items_[i];
      out.Put(codes_[item.symbol] | std::uint64_t{item.extra} << lengths_[item.symbol],
              lengths_[item.symbol] + item.extra_count);
    }
  }

 private:
  static constexpr std::array<std::uint8_t, 19> LengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

  static std::size_t LastCoded(std::span<const std::uint8_t> lengths, std::size_t at_least) {
    std::size_t count = lengths.size();
    while (count > at_least && lengths[count - 1] == 0) --count;
    return count;
  }

  void RunLengths(std::span<const std::uint8_t> lengths) {
    for (std::size_t i = 0; i < lengths.size();) {
      const std::uint8_t length = lengths[i];
      std::size_t run = 1;
      while (i + run < lengths.size() && lengths[i + run] == length) ++run;
      if (length == 0 && run >= 11) {
        run = std::min<std::size_t>(run, 138);
        items_[item_count_++] = {18, static_cast<std::uint32_t>(run - 11), 7};
      } else if (length == 0 && run >= 3) {
        items_[item_count_++] = {17, static_cast<std::uint32_t>(run - 3), 3};
      } else if (length != 0 && run >= 4) {
        run = std::min<std::size_t>(run, 7);
        items_[item_count_++] = {length, 0, 0};
        items_[item_count_++] = {16, static_cast<std::uint32_t>(run - 4), 2};
      } else {
        run = 1;
        items_[item_count_++] = {length, 0, 0};
      }
      i += run;
    }
  }

  std::size_t literal_lengths_ = 0, distances_ = 0, length_lengths_ = 0;
  std::array<Symbol, LiteralLengthSymbols + DistanceSymbols> items_{};
  std::size_t item_count_ = 0;
  std::array<std::uint8_t, 19> lengths_{};
  std::array<std::uint32_t, 19> codes_{};
};

}  // namespace

std::vector<std::uint8_t> DeflatePictureLines(std::span<const std::uint8_t> lines,
                                              std::size_t line_bytes) {
  Parse parse(lines.size());
  ParseLines(lines, line_bytes, parse);
  const Symbol above = CopiesLines(line_bytes) ? DistanceSymbol(line_bytes) : Symbol{};
  const SymbolCounts counts = CountSymbols(parse.Counts(), above);
  // Codes made for this picture, or the fixed ones where they come out shorter (a small picture).
  std::array<std::uint8_t, LiteralLengthSymbols> literal_length_lengths{};
  std::array<std::uint8_t, DistanceSymbols> distance_lengths{};
  HuffmanLengths(counts.literal_length, MaxCodeBits, literal_length_lengths);
  HuffmanLengths(counts.distance, MaxCodeBits, distance_lengths);
  const DynamicHeader header(literal_length_lengths, distance_lengths);
  const TokenCodes own(literal_length_lengths, distance_lengths, above);
  const TokenCodes fixed(FixedLiteralLengthLengths, FixedDistanceLengths, above);
  const std::uint64_t own_bits = header.Bits() + own.Bits(parse.Counts());
  const std::uint64_t fixed_bits = fixed.Bits(parse.Counts());
  const bool use_fixed = fixed_bits <= own_bits;

  constexpr std::size_t ZlibHeader = 2, BlockHeaderBits = 3, Adler = 4, Slack = 8;
  const std::uint64_t bits = BlockHeaderBits + std::min(own_bits, fixed_bits);
  std::vector<std::uint8_t> stream(ZlibHeader + static_cast<std::size_t>((bits + 7) / 8) + Adler +
                                   Slack);
  stream[0] = 0x78;  // deflate with a 32 KiB window
  stream[1] = 0x01;  // the fastest level, no dictionary; 0x7801 is a multiple of 31
  BitWriter out(stream.data() + ZlibHeader);
  out.Put(use_fixed ? 0b011 : 0b101,
          BlockHeaderBits);  // the last block (1), fixed codes (01) or own (10)
  if (use_fixed) {
    fixed.Write(parse.Tokens(), out);
  } else {
    header.Write(out);
    own.Write(parse.Tokens(), out);
  }
  std::uint8_t* end = out.Finish();
  const std::uint32_t adler = Adler32(lines);
  for (int shift = 24; shift >= 0; shift -= 8) *end++ = static_cast<std::uint8_t>(adler >> shift);
  stream.resize(static_cast<std::size_t>(end - stream.data()));
  return stream;
}

}  // namespace sulam
