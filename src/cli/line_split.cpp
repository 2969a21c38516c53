#include "cli/line_split.h"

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
