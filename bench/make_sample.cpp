// Writes realistic transliteration for the speed comparisons: SIZE bytes in lines of LINE
// characters (80 unless given), each ended by an LF, the same text for the same arguments.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "sample_text.h"

namespace {

bool ParseSize(std::string_view arg, std::size_t& value) {
  const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
  return error == std::errc() && end == arg.data() + arg.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size = 0;
  std::size_t line = 80;
  if (argc < 2 || argc > 3 || !ParseSize(argv[1], size) ||
      (argc == 3 && !ParseSize(argv[2], line))) {
    std::fputs("usage: make_sample SIZE [LINE]\n", stderr);
    return 2;
  }
  std::string text = sulam::bench::RealisticText(size);
  for (std::size_t k = line; k < text.size(); k += line + 1) text[k] = '\n';
  if (!text.empty()) text.back() = '\n';
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
