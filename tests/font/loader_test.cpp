#include "font/font_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sulam {
namespace {

enum class Set { Letter, Mark, Sign };

int FirstBlock(Set set) {
  return set == Set::Letter ? 0 : set == Set::Mark ? LetterGlyphCount
                                                   : LetterGlyphCount + MarkGlyphCount;
}

// A whole font file: every glyph a one-character header (width 0) and 16 empty row lines,
// except the blocks a test draws.
class FontFile {
 public:
  FontFile() : lines_(FontFileLines) {
    for (std::size_t i = 0; i < lines_.size(); i += GlyphBlockLines) lines_[i].push_back('x');
  }
  // A block from its header and its row lines from row 0 down; rows not given stay empty.
  FontFile& Glyph(Set set, int index, std::string header, std::vector<std::string> rows = {}) {
    const std::size_t first = static_cast<std::size_t>(FirstBlock(set) + index) * GlyphBlockLines;
    lines_[first] = std::move(header);
    for (std::size_t r = 0; r < GlyphRows; ++r) lines_[first + 1 + r] = r < rows.size() ? rows[r] : "";
    return *this;
  }
  FontFile& Line(int number, std::string text) {
    lines_[number - 1] = std::move(text);
    return *this;
  }
  std::string Text(std::string_view eol = "\r\n", int line_count = FontFileLines) const {
    std::string out;
    for (int i = 0; i < line_count; ++i) {
      out += lines_[i];
      out += eol;
    }
    return out;
  }

 private:
  std::vector<std::string> lines_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

GlyphFont Parse(const std::string& bytes) {
  GlyphFont font;
  ParseArabFont(bytes, "font.txt", font);
  return font;
}

std::string RefusalOf(const std::string& bytes) {
  try {
    Parse(bytes);
  } catch (const FontError& e) {
    return e.what();
  }
  return "(accepted)";
}

bool SameLetter(const TLetterGlyph& a, const TLetterGlyph& b) {
  return a.Width == b.Width && a.Anchor == b.Anchor && a.Top == b.Top && a.Bottom == b.Bottom &&
         a.Raised == b.Raised && a.Columns == b.Columns;
}

bool SameFont(const GlyphFont& a, const GlyphFont& b) {
  for (int i = 0; i < LetterGlyphCount; ++i)
    if (!SameLetter(a.letters[i], b.letters[i])) return false;
  for (int i = 0; i < MarkGlyphCount; ++i)
    if (a.marks[i].Width != b.marks[i].Width || a.marks[i].Rise != b.marks[i].Rise ||
        a.marks[i].Columns != b.marks[i].Columns)
      return false;
  for (int i = 0; i < SignGlyphCount; ++i)
    if (a.signs[i].Width != b.signs[i].Width || a.signs[i].Columns != b.signs[i].Columns)
      return false;
  return true;
}

const std::vector<std::string> ExampleRows = {
    ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....",
    "@..@T", "@..@.", "@@@@.", ".....", ".@..B", "....."};

TEST(FontLoader, WorkedExampleRecord) {
  const GlyphFont font = Parse(FontFile().Glyph(Set::Letter, 5, ".M..0", ExampleRows).Text());
  TLetterGlyph expected;
  expected.Width = 4;
  expected.Anchor = 2;
  expected.Top = 10;
  expected.Bottom = 2;
  expected.Columns = {0x1C00, 0x1000, 0x5000, 0x1C00};
  EXPECT_TRUE(SameLetter(font.letters[5], expected));
  EXPECT_TRUE(SameLetter(font.letters[4], TLetterGlyph{}));  // header "x": width 0, all zero
}

TEST(FontLoader, LetterHeaderAnchorFlagAndMarkers) {
  struct Case {
    const char* header;
    std::vector<std::string> rows;
    std::uint8_t width, anchor, top, bottom;
    bool raised;
    std::array<std::uint16_t, 3> columns;  // columns 0, 1, 2
  };
  const Case cases[] = {
      {"...", {}, 2, 0, 0, 0, false, {}},           // no "M": Anchor 0
      {"M.M1", {}, 3, 1, 0, 0, true, {}},           // the first "M" counts; flag "1"
      {"1...", {}, 3, 0, 0, 0, false, {}},          // a "1" not in the flag position
      {"m..1", {}, 3, 0, 0, 0, true, {}},           // lower-case "m" is no anchor
      {"..0M", {}, 3, 4, 0, 0, false, {}},          // "M" in the flag position still anchors
      {"...0", {"@..", "..@", "@@@"}, 3, 0, 0, 0, false, {0b110, 0b100, 0b101}},
      {"x0", {"@", "."}, 1, 0, 0, 0, false, {0b01}},  // one column: position 1 is column 0
      {"...0", {"...", "...", "...T", "...", "...", "...T"}, 3, 0, 5, 0, false, {}},
      {"...0", {"", "", "", "", "", "", "", "", "", "", "", "", "", "...B", "", "...B"},
       3, 0, 0, 1, false, {}},
      {"...0", {"T..t", "..T.", "B..b"}, 3, 0, 0, 0, false, {}},  // wrong place or case
      {"..0", {"@@T", "@@B"}, 2, 0, 0, 15, false, {0b11, 0b11}},
      {"...0", {"@@", "@", ""}, 3, 0, 0, 0, false, {0, 0b01, 0b11}},  // short lines: no ink
  };
  for (const Case& c : cases) {
    const TLetterGlyph g = Parse(FontFile().Glyph(Set::Letter, 90, c.header, c.rows).Text()).letters[90];
    EXPECT_EQ(g.Width, c.width) << c.header;
    EXPECT_EQ(g.Anchor, c.anchor) << c.header;
    EXPECT_EQ(g.Top, c.top) << c.header;
    EXPECT_EQ(g.Bottom, c.bottom) << c.header;
    EXPECT_EQ(g.Raised, c.raised) << c.header;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.Columns[i], c.columns[i]) << c.header << " col " << i;
  }
}

TEST(FontLoader, MarkRiseFromTheTopmostInk) {
  struct Case {
    int ink_row;  // -1: no ink
    std::uint8_t rise;
  };
  const Case cases[] = {{0, 8}, {5, 3}, {7, 1}, {8, 0}, {9, 0}, {15, 0}, {-1, 0}};
  for (const Case& c : cases) {
    std::vector<std::string> rows(GlyphRows, "..TB");  // markers mean nothing in a mark
    if (c.ink_row >= 0) {
      rows[c.ink_row] = "..@";
      rows[15] = "@@@";  // ink below the topmost row changes nothing
    }
    const TMarkGlyph m = Parse(FontFile().Glyph(Set::Mark, 16, "...4", rows).Text()).marks[16];
    EXPECT_EQ(m.Width, 3);
    EXPECT_EQ(m.Rise, c.rise) << "ink from row " << c.ink_row;
    if (c.ink_row >= 0) {
      EXPECT_EQ(m.Columns[0], (1u << c.ink_row) | 0x8000u);
    }
  }
}

TEST(FontLoader, WidestGlyphsOfEachSetFit) {
  const std::string row(20, '@');
  const GlyphFont font = Parse(FontFile()
                                   .Glyph(Set::Letter, 0, "............0", {row})
                                   .Glyph(Set::Mark, 0, "........", {row})
                                   .Glyph(Set::Sign, 39, "..................", {row})
                                   .Text());
  EXPECT_EQ(font.letters[0].Width, 12);
  EXPECT_EQ(font.letters[0].Columns[11], 1);
  EXPECT_EQ(font.marks[0].Width, 7);
  EXPECT_EQ(font.marks[0].Columns[6], 1);
  EXPECT_EQ(font.signs[39].Width, 17);
  EXPECT_EQ(font.signs[39].Columns[16], 1);
}

// A row line shorter than the glyph reads as no ink and no marker, never as what the same line
// of the block before held.
TEST(FontLoader, ShortRowLinesNeverReadAnEarlierBlock) {
  const GlyphFont font = Parse(FontFile()
                                   .Glyph(Set::Letter, 0, "....0", std::vector<std::string>(16, "@@@@T"))
                                   .Glyph(Set::Letter, 1, "....0", {"@", "", "@@", "@@@T"})
                                   .Text());
  EXPECT_EQ(font.letters[0].Top, 15);
  TLetterGlyph expected;
  expected.Width = 4;
  expected.Columns = {0, 0b1000, 0b1100, 0b1101};
  EXPECT_TRUE(SameLetter(font.letters[1], expected));
}

TEST(FontLoader, LineEndsAndEndOfText) {
  const FontFile file = FontFile()
                            .Glyph(Set::Letter, 7, ".M..0", ExampleRows)
                            .Glyph(Set::Sign, 39, "....", {"..@", "", "@.@"})
                            .Line(FontFileLines, "...");  // the last line is not empty
  const GlyphFont reference = Parse(file.Text("\r\n"));
  EXPECT_EQ(reference.letters[7].Top, 10);
  EXPECT_EQ(reference.signs[39].Columns[0], 0b101);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case same[] = {
      {"CR", file.Text("\r")},
      {"LF", file.Text("\n")},
      {"no line end after the last line", file.Text("\r\n").substr(0, file.Text("\r\n").size() - 2)},
      {"0x1A after the last line", file.Text("\r\n") + "\x1A" + "junk\r\n@@@@"},
      {"lines after the last one", file.Text("\n") + "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@\n\n"},
      {"mixed", Replaced(Replaced(file.Text("\r\n"), ".M..0\r\n", ".M..0\n"), "@..@T\r\n", "@..@T\r")},
  };
  for (const Case& c : same) EXPECT_TRUE(SameFont(Parse(c.bytes), reference)) << c.name;

  // LF CR is two line ends, so every line after it moves down by one and the file comes up short.
  EXPECT_NE(RefusalOf(file.Text("\n\r")), "(accepted)");
  // 0x1A ends the text even inside a line: here the last one (earlier, the file would end short).
  const GlyphFont cut = Parse(FontFile(file).Line(FontFileLines, "@\x1A@@").Text());
  EXPECT_EQ(cut.signs[39].Columns[2], 0x8000 | 0b100);
  EXPECT_EQ(cut.signs[39].Columns[1], 0);
  EXPECT_EQ(cut.signs[39].Columns[0], 0b101);
}

TEST(FontLoader, OnlyTwentyCharactersOfALineCount) {
  // A long header counts as 20 characters (19 columns); the rest of a long line is skipped, not
  // read as further lines.
  EXPECT_EQ(RefusalOf(FontFile().Glyph(Set::Sign, 0, std::string(40, '.')).Text()),
            "font.txt: line 1837: sign glyph 0: header line of 20 characters gives 19 columns, "
            "more than the 17 a sign glyph holds");
  const std::string long_row = "..@" + std::string(17, '.') + "@@@@ and the rest of the line";
  const GlyphFont font = Parse(FontFile().Glyph(Set::Letter, 0, "...0", {long_row}).Text("\n"));
  EXPECT_EQ(font.letters[0].Columns, (std::array<std::uint16_t, 12>{1}));
}

TEST(FontLoader, RefusalsNameFileLineGlyphAndFault) {
  const FontFile good;
  struct Case {
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {FontFile(good).Glyph(Set::Letter, 12, "..............").Text(),
       "font.txt: line 205: letter glyph 12: header line of 14 characters gives 13 columns, more "
       "than the 12 a letter glyph holds"},
      {FontFile(good).Glyph(Set::Mark, 7, ".........").Text(),
       "font.txt: line 1667: mark glyph 7: header line of 9 characters gives 8 columns, more than "
       "the 7 a mark glyph holds"},
      {FontFile(good).Glyph(Set::Sign, 17, "...................").Text(),
       "font.txt: line 2126: sign glyph 17: header line of 19 characters gives 18 columns, more "
       "than the 17 a sign glyph holds"},
      {FontFile(good).Line(52, "").Text(),
       "font.txt: line 52: letter glyph 3: empty header line (it must give one character per "
       "column and a flag)"},
      {FontFile(good).Line(52, "\x1A").Text(),
       "font.txt: line 52: letter glyph 3: the file ends here, after 51 of its 2516 lines"},
      {good.Text("\r\n", FontFileLines - 1),
       "font.txt: line 2516: sign glyph 39: the file ends here, after 2515 of its 2516 lines"},
      {"", "font.txt: line 1: letter glyph 0: the file ends here, after 0 of its 2516 lines"},
  };
  for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.bytes), c.message);
}

// Files on disk: the sets change only when a whole font was read.
class FontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("sulam_font_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    saved_ = {LetterGlyphs, MarkGlyphs, SignGlyphs};
    cwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    LetterGlyphs = saved_.letters;
    MarkGlyphs = saved_.marks;
    SignGlyphs = saved_.signs;
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_, cwd_;
  GlyphFont saved_;
};

TEST_F(FontFileTest, ARefusedFileLeavesTheSetsAsTheyWere) {
  LoadArabFontFrom(Write("good.txt", FontFile().Glyph(Set::Letter, 2, "..M1").Text()));
  EXPECT_EQ(LetterGlyphs[2].Anchor, 3);
  const auto bad = Write("bad.txt", FontFile()
                                        .Glyph(Set::Letter, 2, "M..0")
                                        .Glyph(Set::Sign, 39, std::string(19, '.'))
                                        .Text());
  try {
    LoadArabFontFrom(bad);
    ADD_FAILURE() << "accepted";
  } catch (const FontError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(bad.string() + ": line 2500: sign glyph 39:", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(LetterGlyphs[2].Anchor, 3);
  EXPECT_TRUE(LetterGlyphs[2].Raised);
}

TEST_F(FontFileTest, MissingFileIsNamed) {
  const auto missing = dir_ / "none.txt";
  try {
    LoadArabFontFrom(missing);
    ADD_FAILURE() << "accepted";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

TEST_F(FontFileTest, FoundInTheWorkingDirectoryFirst) {
  Write(std::string(FontFileName), FontFile().Glyph(Set::Mark, 3, "....", {"@"}).Text("\n"));
  std::filesystem::current_path(dir_);
  LoadArabFont();
  EXPECT_EQ(MarkGlyphs[3].Rise, 8);
  EXPECT_EQ(MarkGlyphs[3].Columns[2], 1);
}

TEST_F(FontFileTest, NotFoundAnywhereNamesEveryPlaceLooked) {
  std::filesystem::current_path(dir_);
  try {
    LoadArabFont();
    // An installed font in the data directory would be found; that is not this test's business.
    GTEST_SKIP() << "a font is installed in the data directory";
  } catch (const FontError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("cannot find arabfont.txt; looked in arabfont.txt (working directory " +
                                dir_.string() + "), ",
                            0),
              0u)
        << message;
    const auto exe_dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_NE(message.find((exe_dir / "arabfont.txt").string()), std::string::npos) << message;
    EXPECT_NE(message.find("/sulam32/arabfont.txt"), std::string::npos) << message;
  }
}

// The font shipped in data/ (copied beside the programs in the build directory) loads.
TEST_F(FontFileTest, ShippedFontLoads) {
  EXPECT_NO_THROW(LoadArabFontFrom(cwd_ / FontFileName));
}

}  // namespace
}  // namespace sulam
