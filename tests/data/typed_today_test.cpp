// What is typed today reads and draws exactly as before the Qur'anic letters and marks came in.
//
// typed_today.txt holds random texts made of the spellings that already read (text, tab, the codes
// in hex, tab, a hash of the picture, tab, what "sulam latin" wrote), recorded with the program as
// it was: the picture drawn 400 by 100 with the font of synthetic_font.h, whose every glyph
// differs, so that the hash changes when any glyph is drawn anywhere else. Digits and the full stop
// and comma are left out: the number rule has a test of its own. Recorded again once, on purpose,
// when stacked marks came to keep a blank row between them and pause marks typed after a word came
// to sit above its end; the codes and the Latin did not change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "font/bitmap.h"
#include "font/font_loader.h"
#include "layout/line_layout.h"
#include "synthetic_font.h"
#include "translit/latin_reader.h"
#include "translit/latin_writer.h"

namespace sulam {
namespace {

struct Typed {
  std::string latin;
  std::string codes_hex;
  std::string picture_hash;
  std::string canonical;  // the Latin writer's spelling
};

std::vector<Typed> LoadTyped() {
  std::vector<Typed> typed;
  std::ifstream in(SULAM_TYPED_TODAY);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      fields.push_back(
          line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() == 4) typed.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return typed;
}

std::string Hex(const CodeText& codes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (char c : codes) {
    hex += Digits[static_cast<unsigned char>(c) >> 4];
    hex += Digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

constexpr std::int32_t Width = 400, Height = 100;

Bitmap Picture(const CodeText& codes) {
  Bitmap picture(Width, Height);
  ClearCanvas(picture);
  DrawCodeText(picture, Width - 1, 0, codes);
  return picture;
}

// FNV-1a over the black pixels, each as y * width + x in four little-endian bytes, row by row.
std::string PictureHash(const Bitmap& picture) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      if (!picture.IsBlack(x, y)) continue;
      const auto v = static_cast<std::uint32_t>(y * picture.Width() + x);
      for (int k = 0; k < 4; ++k) h = (h ^ ((v >> (8 * k)) & 0xFF)) * 0x100000001b3u;
    }
  }
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int k = 15; k >= 0; --k, h >>= 4) hex[static_cast<std::size_t>(k)] = Digits[h & 15];
  return hex;
}

class TypedToday : public ::testing::Test {
 protected:
  void LoadFont(const std::string& text) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("sulam_typed_today_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    std::ofstream(file, std::ios::binary) << text;
    LoadArabFontFrom(file);
    std::filesystem::remove(file);
  }
};

TEST_F(TypedToday, ReadsIntoTheSameCodesDrawsTheSamePictureAndIsWrittenTheSame) {
  const std::vector<Typed> typed = LoadTyped();
  ASSERT_GE(typed.size(), 500u);
  LoadFont(testing_support::SyntheticFontText());
  for (const Typed& t : typed) {
    const CodeText codes = LatinToCodes(t.latin);
    ASSERT_EQ(Hex(codes), t.codes_hex) << t.latin;
    ASSERT_EQ(PictureHash(Picture(codes)), t.picture_hash) << t.latin;
    ASSERT_EQ(CodesToLatin(codes), t.canonical) << t.latin;
  }
}

// The shipped font draws what is typed today as it did when letter slots 72 to 82 were empty.
TEST_F(TypedToday, TheNewGlyphSlotsDrawNothingThatWasTypedBefore) {
  std::ifstream in("arabfont.txt", std::ios::binary);
  ASSERT_TRUE(in) << "the build copies arabfont.txt beside the tests";
  std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Slot k's block is lines 17k to 17k+16; an empty slot is a header "." and 16 empty rows.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < shipped.size();) {
    const std::size_t end = shipped.find("\r\n", start);
    lines.push_back(
        shipped.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? shipped.size() : end + 2;
  }
  ASSERT_GE(lines.size(), 83u * 17u);
  std::string emptied;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool in_slots = i >= 72 * 17 && i < 83 * 17;
    emptied += (in_slots ? ((i - 72 * 17) % 17 == 0 ? "." : "") : lines[i]) + std::string("\r\n");
  }

  const std::vector<Typed> typed = LoadTyped();
  std::vector<std::string> with_slots;
  LoadFont(shipped);
  for (const Typed& t : typed) with_slots.push_back(PictureHash(Picture(LatinToCodes(t.latin))));
  LoadFont(emptied);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    ASSERT_EQ(PictureHash(Picture(LatinToCodes(typed[i].latin))), with_slots[i]) << typed[i].latin;
  }
}

}  // namespace
}  // namespace sulam
