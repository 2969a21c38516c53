// Our deflate for 1-bit pictures, and the PNG written with it: decoded by zlib and libpng, every
// picture must come back bit for bit.
#include "image/picture_deflate.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "image/checksums.h"
#include "image/huffman_code.h"
#include "image/image_output.h"
#include "layout/line_layout.h"
#include "translit/latin_reader.h"

#include "png_pictures.h"

namespace sulam {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Inflated(const Bytes& stream, std::size_t expected_size) {
  Bytes out(expected_size + 1);  // one more, to see a stream that decodes too long
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

Bytes Noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Lines of `line_bytes`, each a filter-like 0 then white, with `run` bytes of `value` from `at`.
Bytes LinesWithRun(std::size_t line_bytes, std::size_t lines, std::size_t at, std::size_t run,
                   std::uint8_t value) {
  Bytes bytes(line_bytes * lines, 0xFF);
  for (std::size_t i = 0; i < bytes.size(); i += line_bytes) bytes[i] = 0;
  for (std::size_t i = 0; i < run; ++i) bytes[at + i] = value;
  return bytes;
}

TEST(PictureDeflateTest, LinesComeBackAsTheyWere) {
  struct Case {
    const char* name;
    std::size_t line_bytes;
    Bytes lines;
    std::size_t at_most = 0;  // bytes of stream, where the lines must compress
  };
  Bytes repeated = Noise(300, 1);
  for (int k = 0; k < 4; ++k)
    repeated.insert(repeated.end(), repeated.begin(), repeated.begin() + 300);
  Bytes narrow_repeats;  // lines of 3 bytes: the same line many times over is one long copy
  for (int k = 0; k < 500; ++k) narrow_repeats.insert(narrow_repeats.end(), {0, 0x5A, 0xC3});
  Bytes alternating;  // each line the same as the one two above, never as the one above
  for (int k = 0; k < 20; ++k) {
    Bytes line = k % 2 ? Bytes(241, 0xFF) : Noise(241, 2);
    line[0] = 0;
    alternating.insert(alternating.end(), line.begin(), line.end());
  }
  Bytes skewed;  // value k about 1.6^k times over, in no order: a Huffman code deeper than 15 bits
  for (std::uint32_t k = 0, count = 1, before = 1; k < 25;
       ++k, std::swap(count, before), count += before)
    skewed.insert(skewed.end(), count, static_cast<std::uint8_t>(k * 10));
  std::shuffle(skewed.begin(), skewed.end(), std::mt19937(6));
  Bytes mixed = LinesWithRun(241, 30, 241 * 5 + 100, 241 * 3, 0x00);  // a black run over lines
  mixed[241 * 12 + 7] = 0x81;                                         // one line differing
  const Case cases[] = {
      {"empty", 10, {}},
      {"one byte", 1, {0x42}},
      {"lines of one byte", 1, Bytes(1000, 0x00), 20},
      {"lines of two bytes", 2, LinesWithRun(2, 100, 0, 0, 0)},
      {"blank page", 241, LinesWithRun(241, 1080, 0, 0, 0), 3000},
      {"all black", 241, Bytes(241 * 100, 0x00), 300},
      {"noise", 241, Noise(241 * 50, 3)},
      {"noise, line longer than 258", 2101, Noise(2101 * 3, 4)},
      {"line of 300 repeated", 300, repeated, 360},
      {"narrow lines repeated", 3, narrow_repeats, 40},
      {"alternating lines", 241, alternating},
      {"run of 3", 241, LinesWithRun(241, 2, 10, 3, 0x00)},
      {"run of 4", 241, LinesWithRun(241, 2, 10, 4, 0x00)},
      {"run of 5", 241, LinesWithRun(241, 2, 10, 5, 0x00)},
      {"run of 258", 1000, LinesWithRun(1000, 1, 10, 258, 0x00)},
      {"run of 259", 1000, LinesWithRun(1000, 1, 10, 259, 0x00)},
      {"run of 260", 1000, LinesWithRun(1000, 1, 10, 260, 0x00)},
      {"run of 261", 1000, LinesWithRun(1000, 1, 10, 261, 0x00)},
      {"run of 262", 1000, LinesWithRun(1000, 1, 10, 262, 0x00)},
      {"run of 517", 1000, LinesWithRun(1000, 1, 10, 517, 0x00)},
      {"white run ending a line", 241, LinesWithRun(241, 3, 0, 0, 0)},
      {"run across lines", 241, LinesWithRun(241, 30, 241 * 5 + 100, 241 * 3, 0x00)},
      {"run of the filter byte's value", 9, LinesWithRun(9, 40, 0, 360, 0x00)},
      {"runs and repeats", 241, mixed},
      {"partial last line", 241, Noise(241 * 2 + 17, 5)},
      {"skewed bytes", 1000, skewed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stream = DeflatePictureLines(c.lines, c.line_bytes);
    EXPECT_EQ(Inflated(stream, c.lines.size()), c.lines);
    if (c.at_most != 0) {
      EXPECT_LE(stream.size(), c.at_most);
    }
  }
}

// Code lengths within the limit, and a complete code (Kraft's sum exactly one), which zlib's
// inflate requires; symbols never counted get no code, unless fewer than two are counted.
TEST(PictureDeflateTest, HuffmanLengthsAreLimitedAndComplete) {
  std::vector<std::uint32_t> fibonacci = {1, 1};
  while (fibonacci.size() < 30) fibonacci.push_back(fibonacci.end()[-1] + fibonacci.end()[-2]);
  std::vector<std::uint32_t> sparse(286, 0);
  sparse[3] = 5, sparse[200] = 1, sparse[285] = 70000;
  struct Case {
    std::vector<std::uint32_t> counts;
    std::size_t coded;
  };
  const Case cases[] = {{fibonacci, 30}, {sparse, 3},    {std::vector<std::uint32_t>(286, 9), 286},
                        {{0, 0, 4}, 3},  {{0, 0, 0}, 2}, {{7, 7}, 2}};
  for (const auto& [counts, expected_coded] : cases) {
    for (std::uint32_t limit = 5; limit <= 15; ++limit) {
      if ((std::uint64_t{1} << limit) < counts.size()) continue;
      SCOPED_TRACE(std::to_string(counts.size()) + " symbols, limit " + std::to_string(limit));
      std::vector<std::uint8_t> lengths(counts.size());
      HuffmanLengths(counts, limit, lengths);
      std::uint64_t kraft = 0;
      std::size_t coded = 0;
      for (std::size_t s = 0; s < counts.size(); ++s) {
        EXPECT_LE(lengths[s], limit);
        if (lengths[s] != 0) {
          kraft += std::uint64_t{1} << (limit - lengths[s]);
          ++coded;
        }
        EXPECT_TRUE(counts[s] == 0 || lengths[s] != 0);
      }
      EXPECT_EQ(kraft, std::uint64_t{1} << limit);
      EXPECT_EQ(coded, expected_coded);
    }
  }
}

// A line of noise and the same again, for the first and the last line length of every distance
// code; one longer than a copy can reach back.
TEST(PictureDeflateTest, LinesRepeatAtEveryDistance) {
  constexpr std::size_t Firsts[] = {3,    4,    5,    7,    9,    13,    17,    25,    33,   49,
                                    65,   97,   129,  193,  257,  385,   513,   769,   1025, 1537,
                                    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769};
  std::vector<std::size_t> line_lengths = {32769};
  for (std::size_t i = 0; i + 1 < std::size(Firsts); ++i)
    line_lengths.insert(line_lengths.end(), {Firsts[i], Firsts[i + 1] - 1});
  for (const std::size_t line_bytes : line_lengths) {
    SCOPED_TRACE(line_bytes);
    Bytes lines = Noise(line_bytes, static_cast<std::uint32_t>(line_bytes));
    lines.insert(lines.end(), lines.begin(), lines.end());
    EXPECT_EQ(Inflated(DeflatePictureLines(lines, line_bytes), lines.size()), lines);
  }
}

// The types of the chunks of a PNG, in order, up to the first whose length or CRC is wrong.
std::vector<std::string> ChunksWithTheirCrcs(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const auto big_endian = [&](std::size_t i) {
    return std::uint32_t{at(i)} << 24 | std::uint32_t{at(i + 1)} << 16 | at(i + 2) << 8 | at(i + 3);
  };
  std::vector<std::string> types;
  for (std::size_t i = 8; i + 12 <= bytes.size();) {
    const std::size_t length = big_endian(i);
    if (i + 12 + length > bytes.size()) break;
    const auto* typed = reinterpret_cast<const Bytef*>(bytes.data() + i + 4);
    if (crc32(0, typed, static_cast<uInt>(length + 4)) != big_endian(i + 8 + length)) break;
    types.push_back(bytes.substr(i + 4, 4));
    i += 12 + length;
  }
  return types;
}

Bitmap Picture(int width, int height, const std::function<bool(int, int)>& black) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (black(x, y)) picture.SetBlack(x, y);
  return picture;
}

Bitmap TextPage(int width, int height) {
  std::string text;
  for (int k = 0; k < 300; ++k)
    text += "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi 1234 ";
  Bitmap page(width, height);
  ClearCanvas(page);
  DrawCodeText(page, width - 1, 0, LatinToCodes(text));
  return page;
}

// The writer's own checksums are zlib's, for every length about the 8-byte steps and the 5552-byte
// blocks of Adler-32, whole or continued from any split, and with bytes of all ones (Adler-32's
// largest sums).
TEST(PictureDeflateTest, ChecksumsAreZlibs) {
  std::mt19937 random(31);
  for (const std::size_t size : {0, 1, 7, 8, 9, 63, 5551, 5552, 5553, 11104, 11105, 70001}) {
    for (const bool ones : {false, true}) {
      std::vector<std::uint8_t> bytes(size, 0xFF);
      if (!ones) std::generate(bytes.begin(), bytes.end(), [&] { return random() & 0xFF; });
      SCOPED_TRACE(std::to_string(size) + (ones ? " bytes 0xFF" : " random bytes"));
      const std::size_t split = size == 0 ? 0 : random() % size;
      const std::span<const std::uint8_t> all(bytes), head = all.first(split),
                                                      tail = all.subspan(split);
      const auto zlib_crc = static_cast<std::uint32_t>(crc32_z(0, bytes.data(), size));
      const auto zlib_adler = static_cast<std::uint32_t>(adler32_z(1, bytes.data(), size));
      EXPECT_EQ(Crc32(all), zlib_crc);
      EXPECT_EQ(Crc32(tail, Crc32(head)), zlib_crc);
      EXPECT_EQ(Adler32(all), zlib_adler);
      EXPECT_EQ(Adler32(tail, Adler32(head)), zlib_adler);
    }
  }
}

TEST(PictureDeflateTest, PngComesBackThroughLibpng) {
  LoadArabFont();  // the font file in the build directory
  std::mt19937 random(7);
  struct Case {
    const char* name;
    Bitmap picture;
  };
  const auto blank = [](int, int) { return false; };
  const auto black = [](int, int) { return true; };
  const auto noise = [&](int, int) { return random() % 2 == 0; };
  const auto stripes = [](int, int y) { return y / 3 % 2 == 0; };  // runs of equal lines
  const auto dots = [](int x, int y) { return (x * 7 + y * 3) % 29 == 0; };
  std::vector<Case> cases;
  for (const int width : {1, 7, 8, 9, 2100}) {
    for (const int height : {1, 2, 40}) {
      cases.push_back({"blank", Picture(width, height, blank)});
      cases.push_back({"black", Picture(width, height, black)});
      cases.push_back({"noise", Picture(width, height, noise)});
      cases.push_back({"stripes", Picture(width, height, stripes)});
      cases.push_back({"dots", Picture(width, height, dots)});
    }
  }
  cases.push_back({"text page", TextPage(1920, 1080)});
  cases.push_back({"text page, odd width", TextPage(1001, 300)});
  const fs::path file =
      fs::temp_directory_path() / ("picture_deflate_test_" + std::to_string(getpid()) + ".png");
  for (const PngDeflate deflate : {FastPngDeflate, ZlibRleDeflate}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.picture.Width()) + "x" +
                   std::to_string(c.picture.Height()));
      std::string error;
      ASSERT_TRUE(WritePng(c.picture, file, error, deflate)) << error;
      EXPECT_TRUE(SamePixels(ReadPng(file), c.picture));
      if (deflate.encoder == PngDeflate::Encoder::Picture) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in),
                                                std::istreambuf_iterator<char>()};
        EXPECT_TRUE(written == PngBytes(c.picture)) << "PngBytes differs from the file";
      }
      const std::vector<std::string> chunks = ChunksWithTheirCrcs(file);
      ASSERT_GE(chunks.size(), 3u);
      EXPECT_EQ(chunks.front(), "IHDR");
      EXPECT_EQ(chunks.back(), "IEND");
    }
  }
  fs::remove(file);
}

}  // namespace
}  // namespace sulam
