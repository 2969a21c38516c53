#include "app/abjad_tally.h"

#include <charconv>
#include <cstring>

namespace sulam {
namespace {

// What one byte of a CodeText adds to the tally: its value and the value's entry in the list
// ("value "), padded so that every entry can be copied as one 8-byte block.
struct ByteTally {
  std::uint32_t value = 0;
  std::uint32_t length = 0;
  char text[8] = {};
};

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

constexpr std::array<ByteTally, 256> ByteTallies = MakeByteTallies();

void AppendNumber(std::string& out, std::uint64_t n) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

std::string AbjadTally(CodeView codes) {
  // First the totals, which come before the list, and the list's exact length.
  std::uint64_t count = 0;
  std::uint64_t sum = 0;
  std::size_t list_length = 0;
  for (char c : codes) {
    const ByteTally& t = ByteTallies[static_cast<unsigned char>(c)];
    count += t.length != 0;
    sum += t.value;
    list_length += t.length;
  }

  std::string line = "(";
  AppendNumber(line, count);
  line += ')';
  AppendNumber(line, sum);
  line += "=sum(";

  // Then the list, one block copy per byte; the slack takes the padding of the last entry.
  const std::size_t list_start = line.size();
  line.resize(list_start + list_length + sizeof(ByteTally::text));
  char* out = line.data() + list_start;
  for (char c : codes) {
    const ByteTally& t = ByteTallies[static_cast<unsigned char>(c)];
    std::memcpy(out, t.text, sizeof t.text);
    out += t.length;
  }
  line.resize(list_start + list_length);
  line += ')';
  return line;
}

}  // namespace sulam
