#include "cli/line_split.h"

#include <cstdint>

namespace sulam::cli {

std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void ConvertLines(std::string_view text, const Converter& convert, std::string& out) {
  if (convert.lines) {
    convert.lines(text, out);
    return;
  }
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = WithoutCr(text.substr(0, lf));
    while (convert.line(line, /*line_ends=*/true, out) != 0) line = {};
    out += '\n';
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
}

std::size_t CountLineEnds(std::string_view text) {
  // In blocks short enough for a byte to count them, which the compiler counts many at a time
  // (std::count adds each comparison to a word of its own, several times slower).
  constexpr std::size_t Block = 240;
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + Block <= text.size(); at += Block) {
    std::uint8_t in_block = 0;
    for (std::size_t i = 0; i < Block; ++i) in_block += text[at + i] == '\n';
    count += in_block;
  }
  for (; at < text.size(); ++at) count += text[at] == '\n';
  return count;
}

std::vector<std::string_view> SplitAtLineEnds(std::string_view text, unsigned parts) {
  std::vector<std::string_view> pieces;
  const std::size_t target = text.size() / parts + 1;
  while (!text.empty()) {
    std::size_t end = text.size();
    if (pieces.size() + 1 < parts && target < text.size()) {
      const std::size_t lf = text.find('\n', target - 1);
      end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return pieces;
}

}  // namespace sulam::cli
