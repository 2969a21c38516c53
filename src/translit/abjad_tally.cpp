#include "translit/abjad_tally.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

#include "translit/table_at_start.h"

namespace sulam {
namespace {

// What one byte of a CodeText adds to the tally: its value and the value's entry in the list
// ("value "), padded so that every entry can be copied as one 8-byte block.
struct ByteTally {
  std::uint32_t value = 0;
  std::uint32_t length = 0;
  char text[8] = {};
};

// A block whose even bytes are all letter bytes and odd bytes all mark bytes, as in every
// CodeText the reader makes: then only the letter bytes need looking at.
// Checked eight bytes at a time; a little-endian load puts the first byte of each pair low.
bool IsPairAligned(CodeView block) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t Top = 0xC0C0C0C0C0C0C0C0;
  constexpr std::uint64_t Pairs = 0xC080C080C080C080;  // letter byte first, in the low byte
  if (block.size() % 8 != 0) {
    bool aligned = block.size() % 2 == 0;
    for (std::size_t k = 0; k + 1 < block.size(); k += 2) {
      aligned &= (static_cast<unsigned char>(block[k]) & 0xC0) == 0x80;
      aligned &= (static_cast<unsigned char>(block[k + 1]) & 0xC0) == 0xC0;
    }
    return aligned;
  }
  std::uint64_t wrong = 0;
  for (std::size_t k = 0; k < block.size(); k += 8) {
    std::uint64_t word;
    std::memcpy(&word, block.data() + k, 8);
    wrong |= (word & Top) ^ Pairs;
  }
  return wrong == 0;
}

constexpr std::array<ByteTally, 256> MakeByteTallies() {
  std::array<ByteTally, 256> tallies{};
  for (int b = 0x80; b <= 0xBF; ++b) {  // letter bytes; mark bytes count nothing
    const int code = b & 0x3F;
    if (code > LastLetterCode || AbjadValues[code] <= 0) continue;
    ByteTally& t = tallies[b];
    t.value = static_cast<std::uint32_t>(AbjadValues[code]);
    char digits[8] = {};
    int n = 0;
    for (std::uint32_t v = t.value; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    for (int k = 0; k < n; ++k) t.text[k] = digits[n - 1 - k];
    t.text[n] = ' ';
    t.length = static_cast<std::uint32_t>(n + 1);
  }
  return tallies;
}

// The longest list n bytes can give: every byte a letter byte with a four-digit value.
constexpr std::size_t ListBound(std::size_t n) { return 5 * n; }

// Appends the list for codes to line and adds up its totals. The list is written block by block,
// each block into room made just before (and so still in the cache when it is written), never into
// room for the worst case of the whole text at once.
void AppendValuesCounting(CodeView codes, std::string& line, AbjadTotals& totals) {
  constexpr std::size_t Block = 4096;
  std::uint64_t count = 0;
  std::uint64_t sum = 0;
  const auto& tallies = TableOf<MakeByteTallies>();
  for (std::size_t begin = 0; begin < codes.size(); begin += Block) {
    const CodeView block = codes.substr(begin, Block);
    const std::size_t written = line.size();
    line.resize(written + ListBound(block.size()) + sizeof(ByteTally::text));
    char* out = line.data() + written;
    auto add = [&](char c) {
      const ByteTally& t = tallies[static_cast<unsigned char>(c)];
      std::memcpy(out, t.text, sizeof t.text);
      out += t.length;
      count += t.length != 0;
      sum += t.value;
    };
    if (IsPairAligned(block)) {
      for (std::size_t k = 0; k < block.size(); k += 2) add(block[k]);  // mark bytes count nothing
    } else {
      for (char c : block) add(c);
    }
    line.resize(static_cast<std::size_t>(out - line.data()));
  }
  totals += AbjadTotals{count, sum};
}

constexpr std::size_t HeadRoom = 48;  // "(", 20 digits, ")", 20 digits, "=sum("

// Writes the head into room, which has HeadRoom bytes, and returns its length.
std::size_t WriteHead(const AbjadTotals& totals, char* room) {
  char* h = room;
  *h++ = '(';
  h = std::to_chars(h, room + 21, totals.count).ptr;
  *h++ = ')';
  h = std::to_chars(h, room + 42, totals.sum).ptr;
  constexpr std::string_view Open = "=sum(";
  h = std::copy(Open.begin(), Open.end(), h);
  return static_cast<std::size_t>(h - room);
}

}  // namespace

std::string AbjadTally(CodeView codes) {
  // One pass writes the list behind room for the head "(count)sum=sum(", which needs the totals
  // of the same pass; the head is then put right in front of the list and the room before it cut.
  std::string line;
  line.reserve(HeadRoom + ListBound(codes.size()) + sizeof(ByteTally::text) + 1);
  line.resize(HeadRoom);
  AbjadTotals totals;
  AppendValuesCounting(codes, line, totals);
  char head[HeadRoom];
  const std::size_t head_length = WriteHead(totals, head);
  std::memcpy(line.data() + HeadRoom - head_length, head, head_length);
  line.erase(0, HeadRoom - head_length);
  line += ')';
  return line;
}

AbjadTotals AbjadTotalsOf(CodeView codes) {
  AbjadTotals totals;
  const auto& tallies = TableOf<MakeByteTallies>();
  for (const char c : codes) {
    const ByteTally& t = tallies[static_cast<unsigned char>(c)];
    totals.count += t.length != 0;
    totals.sum += t.value;
  }
  return totals;
}

std::string AbjadTallyHead(const AbjadTotals& totals) {
  char head[HeadRoom];
  return std::string(head, WriteHead(totals, head));
}

void AppendAbjadValues(CodeView codes, std::string& out) {
  AbjadTotals unused;
  AppendValuesCounting(codes, out, unused);
}

}  // namespace sulam
