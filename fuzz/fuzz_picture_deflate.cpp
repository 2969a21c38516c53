// Arbitrary lines through the PNG writer's deflate: zlib must inflate the stream (its Adler-32
// too) to exactly the lines. The first two bytes give the line length, the rest are the lines.
//
//   ./fuzz_picture_deflate -max_len=32768 corpus/
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "image/picture_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t line_bytes = 1 + (data[0] | std::size_t{data[1]} << 8) % 4096;
  const std::span<const std::uint8_t> lines(data + 2, size - 2);
  const std::vector<std::uint8_t> stream = sulam::DeflatePictureLines(lines, line_bytes);
  std::vector<std::uint8_t> inflated(lines.size() + 1);
  uLongf inflated_size = static_cast<uLongf>(inflated.size());
  if (uncompress(inflated.data(), &inflated_size, stream.data(),
                 static_cast<uLong>(stream.size())) != Z_OK ||
      inflated_size != lines.size() || !std::equal(lines.begin(), lines.end(), inflated.begin()))
    std::abort();
  return 0;
}
