#include "font/font_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace sulam {
namespace {

using Set = GlyphSetKind;

int BlockOf(Set set, int index) {
  for (int block = 0; block < FontBlockCount; ++block) {
    if (FontBlocks[block].set == set && FontBlocks[block].index == index) return block;
  }
  ADD_FAILURE() << "no block for glyph " << index;
  return 0;
}

// A whole font file, of the base blocks unless told: every glyph a one-character header (width 0)
// and 16 empty row lines, except the blocks a test draws.
class FontFile {
 public:
  explicit FontFile(int blocks = BaseFontBlocks) : lines_(blocks * GlyphBlockLines) {
    for (std::size_t i = 0; i < lines_.size(); i += GlyphBlockLines) lines_[i].push_back('.');
  }
  // A block from its header and its row lines from row 0 down; rows not given, and the end of
  // rows given short, are filled with "." to the glyph's width.
  FontFile& Glyph(Set set, int index, std::string header, std::vector<std::string> rows = {}) {
    const std::size_t first = static_cast<std::size_t>(BlockOf(set, index)) * GlyphBlockLines;
    const std::size_t width = header.empty() ? 0 : header.size() - 1;
    lines_[first] = std::move(header);
    for (std::size_t r = 0; r < GlyphRows; ++r) {
      std::string row = r < rows.size() ? rows[r] : "";
      if (row.size() < width) row.append(width - row.size(), '.');
      lines_[first + 1 + r] = std::move(row);
    }
    return *this;
  }
  FontFile& Line(int number, std::string text) {
    lines_[number - 1] = std::move(text);
    return *this;
  }
  std::string Text(std::string_view eol = "\r\n", int line_count = -1) const {
    std::string out;
    const int count = line_count < 0 ? static_cast<int>(lines_.size()) : line_count;
    for (int i = 0; i < count; ++i) {
      out += lines_[i];
      out += eol;
    }
    return out;
  }

 private:
  std::vector<std::string> lines_;
};

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes the first occurrence only. The text must contain it: otherwise find gives npos and
// replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

GlyphFont Parse(const std::string& bytes) {
  GlyphFont font;
  ParseArabFont(bytes, "font.txt", font);
  return font;
}

// Turns a refusal into a text that can be compared. An accepted file gives "(accepted)", so a test
// that expects a message fails with a readable difference.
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

// Stops at the first difference, so a failure tells that two fonts differ but not where.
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

const std::vector<std::string> ExampleRows = {".....", ".....", ".....", ".....", ".....", ".....",
                                              ".....", ".....", ".....", ".....", "@..@T", "@..@.",
                                              "@@@@.", ".....", ".@..B", "....."};

TEST(FontLoader, WorkedExampleRecord) {
  const GlyphFont font = Parse(FontFile().Glyph(Set::Letter, 5, ".M..0", ExampleRows).Text());
  // Columns are numbered from the right end of a row, and bit r of a column is row r. Column 0 has
  // ink in rows 10, 11 and 12: 0x0400 + 0x0800 + 0x1000 = 0x1C00. The "@" of row 14 stands at
  // position 2, which is column 4 - 2 = 2, and adds 0x4000 to the 0x1000 of row 12. Anchor is the
  // position of "M" counted from 1 at the left, Top is the row of "T", and Bottom is 16 - 14 = 2.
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
      {"...", {}, 2, 0, 0, 0, false, {}},  // no "M": Anchor 0
      {"M.M1", {}, 3, 1, 0, 0, true, {}},  // the first "M" counts; flag "1"
      {"...0", {"@..", "..@", "@@@"}, 3, 0, 0, 0, false, {0b110, 0b100, 0b101}},
      {".0", {"@", "."}, 1, 0, 0, 0, false, {0b01}},  // one column: position 1 is column 0
      {"...0", {"...", "...", "...T", "...", "...", "...T"}, 3, 0, 5, 0, false, {}},
      {"...0",
       {"", "", "", "", "", "", "", "", "", "", "", "", "", "...B", "", "...B"},
       3,
       0,
       0,
       1,
       false,
       {}},
      {"...0", {"....", "...."}, 3, 0, 0, 0, false, {}},  // "." in the marker place: none
      {"..0", {"@@T", "@@B"}, 2, 0, 0, 15, false, {0b11, 0b11}},
  };
  for (const Case& c : cases) {
    const TLetterGlyph g =
        Parse(FontFile().Glyph(Set::Letter, 90, c.header, c.rows).Text()).letters[90];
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
  // Rise is 8 minus the topmost inked row and stops at 0: row 5 gives 3, row 7 gives 1, rows 8 and
  // below give 0.
  const Case cases[] = {{0, 8}, {5, 3}, {7, 1}, {8, 0}, {9, 0}, {15, 0}, {-1, 0}};
  for (const Case& c : cases) {
    std::vector<std::string> rows(GlyphRows, "...");
    if (c.ink_row >= 0) {
      // For ink row 15 the full row written next replaces this one, and column 0 still holds just
      // bit 15.
      rows[c.ink_row] = "..@";
      rows[15] = "@@@";  // ink below the topmost row changes nothing
    }
    const TMarkGlyph m = Parse(FontFile().Glyph(Set::Mark, 16, "...0", rows).Text()).marks[16];
    EXPECT_EQ(m.Width, 3);
    EXPECT_EQ(m.Rise, c.rise) << "ink from row " << c.ink_row;
    if (c.ink_row >= 0) {
      // The "@" at the right end is column 0, so ink from row 5 gives 0x0020 | 0x8000 = 0x8020.
      EXPECT_EQ(m.Columns[0], (1u << c.ink_row) | 0x8000u);
    }
  }
}

TEST(FontLoader, WidestGlyphsOfEachSetFit) {
  const GlyphFont font =
      Parse(FontFile()
                .Glyph(Set::Letter, 0, "............0", {std::string(12, '@') + "T"})
                .Glyph(Set::Mark, 0, "........", {std::string(7, '@')})
                .Glyph(Set::Sign, 39, "..................", {std::string(17, '@')})
                .Text());
  EXPECT_EQ(font.letters[0].Width, 12);
  EXPECT_EQ(font.letters[0].Columns[11], 1);
  EXPECT_EQ(font.marks[0].Width, 7);
  EXPECT_EQ(font.marks[0].Columns[6], 1);
  EXPECT_EQ(font.signs[39].Width, 17);
  EXPECT_EQ(font.signs[39].Columns[16], 1);
}

TEST(FontLoader, LineEndsAndEndOfText) {
  const FontFile file = FontFile()
                            .Glyph(Set::Letter, 7, ".M..0", ExampleRows)
                            .Glyph(Set::Sign, 39, "....", {"..@", "", "@.@"})
                            .Line(BaseFontFileLines, "...");  // the last line is not empty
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
      {"no line end after the last line",
       file.Text("\r\n").substr(0, file.Text("\r\n").size() - 2)},
      {"0x1A after the last line", file.Text("\r\n") + "\x1A" + "junk\r\n@@@@"},
      {"empty lines after the last one", file.Text("\n") + "\n\r\n\r"},
      {"mixed",
       Replaced(Replaced(file.Text("\r\n"), ".M..0\r\n", ".M..0\n"), "@..@T\r\n", "@..@T\r")},
  };
  for (const Case& c : same) EXPECT_TRUE(SameFont(Parse(c.bytes), reference)) << c.name;

  // LF CR is two line ends, so every line after it moves down by one and the file comes up short.
  EXPECT_NE(RefusalOf(file.Text("\n\r")), "(accepted)");
  // 0x1A ends the text even inside a line: here the last one (earlier, the file would end short).
  const GlyphFont cut = Parse(FontFile(file).Line(BaseFontFileLines, "@..\x1A@@").Text());
  EXPECT_EQ(cut.signs[39].Columns[2], 0x8000 | 0b100);
  EXPECT_EQ(cut.signs[39].Columns[1], 0);
  EXPECT_EQ(cut.signs[39].Columns[0], 0b101);
  // A UTF-8 byte-order mark is skipped.
  EXPECT_TRUE(SameFont(Parse("\xEF\xBB\xBF" + file.Text()), reference));
}

// The 19 extension blocks follow the 148 of the base font, in the order the file format gives
// them; a base font leaves their glyphs empty, and what follows it must be the whole extension.
TEST(FontLoader, ExtensionBlocksAfterTheBaseFont) {
  struct Expected {
    Set set;
    std::uint8_t glyph;
  };
  // Block 148 onwards, written here from the format and not from the loader's table.
  const Expected order[] = {
      {Set::Letter, LamWaslaIsolatedGlyph},
      {Set::Letter, LamWaslaFinalGlyph},
      {Set::Mark, OpenFathatanGlyph},
      {Set::Mark, OpenDammatanGlyph},
      {Set::Mark, OpenKasratanGlyph},
      {Set::Mark, HeadOfKhahSukunGlyph},
      {Set::Sign, LeftSquareBracketGlyph},
      {Set::Sign, RightSquareBracketGlyph},
      {Set::Sign, PercentGlyph},
      {Set::Sign, LeftGuillemetGlyph},
      {Set::Sign, RightGuillemetGlyph},
      {Set::Sign, EllipsisGlyph},
      {Set::Sign, EmDashGlyph},
      {Set::Sign, EnDashGlyph},
      {Set::Sign, DecimalSeparatorGlyph},
      {Set::Sign, ThousandsSeparatorGlyph},
      {Set::Sign, VerseRingRightGlyph},
      {Set::Sign, VerseRingLeftGlyph},
      {Set::Sign, VerseRingMiddleGlyph},
  };
  static_assert(std::size(order) == FontBlockCount - BaseFontBlocks);
  EXPECT_EQ(order[0].glyph, 91);
  EXPECT_EQ(order[2].glyph, 17);
  EXPECT_EQ(order[6].glyph, 40);
  // Each extension block a glyph of its own width, 1 to 6 columns with one ink pixel.
  FontFile extended(FontBlockCount);
  for (int k = 0; k < static_cast<int>(std::size(order)); ++k) {
    const int first = (BaseFontBlocks + k) * GlyphBlockLines + 1;
    const std::size_t width = static_cast<std::size_t>(k % 6 + 1);
    extended.Line(first, std::string(width, '.') + "0");
    for (int r = 0; r < GlyphRows; ++r) extended.Line(first + 1 + r, std::string(width, '.'));
    std::string inked(width, '.');
    inked[0] = '@';
    extended.Line(first + 8, inked);
  }
  const GlyphFont font = Parse(extended.Text());
  for (int k = 0; k < static_cast<int>(std::size(order)); ++k) {
    const Expected e = order[k];
    const int width = k % 6 + 1;
    const std::uint16_t ink = 1u << 7;
    SCOPED_TRACE("extension block " + std::to_string(k));
    switch (e.set) {
      case Set::Letter:
        EXPECT_EQ(font.letters[e.glyph].Width, width);
        EXPECT_EQ(font.letters[e.glyph].Columns[width - 1], ink);
        break;
      case Set::Mark:
        EXPECT_EQ(font.marks[e.glyph].Width, width);
        EXPECT_EQ(font.marks[e.glyph].Columns[width - 1], ink);
        break;
      case Set::Sign:
        EXPECT_EQ(font.signs[e.glyph].Width, width);
        EXPECT_EQ(font.signs[e.glyph].Columns[width - 1], ink);
        break;
    }
  }

  // A base font, parsed over one that had the extension, leaves every extension glyph empty,
  // and empty lines after it change nothing.
  const std::string base = FontFile().Glyph(Set::Sign, 39, "....", {"..@"}).Text();
  for (const std::string& bytes : {base, base + "\r\n\r\n", base + "\n\x1A" + "junk"}) {
    GlyphFont reparsed = font;
    ParseArabFont(bytes, "font.txt", reparsed);
    EXPECT_EQ(reparsed.signs[39].Columns[0], 1);
    for (const Expected e : order) {
      EXPECT_EQ(e.set == Set::Letter ? reparsed.letters[e.glyph].Width
                : e.set == Set::Mark ? reparsed.marks[e.glyph].Width
                                     : reparsed.signs[e.glyph].Width,
                0)
          << int(e.glyph);
    }
  }

  // Anything else after the base font must be the extension, whole.
  EXPECT_EQ(RefusalOf(base + "@@@@\r\n"),
            "font.txt: line 2517: letter glyph 91: header line holds '@' at position 1, where only "
            "'.' or 'M' may stand (is a line missing or one too many?)");
  EXPECT_EQ(RefusalOf(extended.Text("\r\n", FontFileLines - 17)),
            "font.txt: line 2823: sign glyph 52: the file ends here, after 2822 of its 2839 lines");
  EXPECT_EQ(RefusalOf(FontFile(extended).Line(2552, "@").Text()),
            "font.txt: line 2552: mark glyph 17: row line of 1 character, where a row of this "
            "3-column glyph has 3 (is a line missing or one too many?)");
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
      // A stray 0x1A ends the text: the refusal where the text comes up short names it.
      {FontFile(good).Line(52, "\x1A").Text(),
       "font.txt: line 52: letter glyph 3: the file ends here, after 51 of its 2516 lines (the "
       "byte \\x1A, the end-of-text mark, at line 52 position 1 ends the font text there)"},
      {FontFile(good).Glyph(Set::Letter, 90, "...0", {"", "@@\x1A.."}).Text(),
       "font.txt: line 1533: letter glyph 90: row line of 2 characters, where a row of this "
       "3-column glyph has 3 or 4 (is a line missing or one too many?) (the byte \\x1A, the "
       "end-of-text mark, at line 1533 position 3 ends the font text there)"},
      {good.Text("\r\n", BaseFontFileLines - 1),
       "font.txt: line 2516: sign glyph 39: the file ends here, after 2515 of its 2516 lines"},
      {"", "font.txt: line 1: letter glyph 0: the file ends here, after 0 of its 2516 lines"},
      // A long header is told by its real length, and an endless one is not read to its end.
      {FontFile(good).Glyph(Set::Sign, 0, std::string(40, '.')).Text(),
       "font.txt: line 1837: sign glyph 0: header line of 40 characters gives 39 columns, more "
       "than the 17 a sign glyph holds"},
      {FontFile(good).Line(1837, std::string(MaxFontFileBytes, '.')).Text(),
       "font.txt: line 1837: sign glyph 0: header line of more than 256 characters gives too many "
       "columns, more than the 17 a sign glyph holds"},
      // What a header and a row line may hold.
      {FontFile(good).Glyph(Set::Letter, 90, "1...").Text(),
       "font.txt: line 1531: letter glyph 90: header line holds '1' at position 1, where only "
       "'.' or 'M' may stand (is a line missing or one too many?)"},
      {FontFile(good).Glyph(Set::Letter, 90, "m..1").Text(),
       "font.txt: line 1531: letter glyph 90: header line holds 'm' at position 1, where only "
       "'.' or 'M' may stand (is a line missing or one too many?)"},
      {FontFile(good).Glyph(Set::Mark, 2, "...M").Text(),
       "font.txt: line 1582: mark glyph 2: header line ends in 'M', not in the flag '0', '1' or "
       "'.' (is a line missing or one too many?)"},
      {FontFile(good).Glyph(Set::Letter, 90, "...0", {"", "T..t"}).Text(),
       "font.txt: line 1533: letter glyph 90: row line holds 'T' at position 1, where only '@' "
       "or '.' may stand (is a line missing or one too many?)"},
      {FontFile(good).Glyph(Set::Letter, 90, "...0", {"...b"}).Text(),
       "font.txt: line 1532: letter glyph 90: row line ends in 'b', not in the marker 'T', 'B' "
       "or '.'"},
      {FontFile(good).Glyph(Set::Sign, 3, "...0", {"...T"}).Text(),
       "font.txt: line 1889: sign glyph 3: row line of 4 characters, where a row of this "
       "3-column glyph has 3 (is a line missing or one too many?)"},
      {FontFile(good).Glyph(Set::Letter, 90, "...0").Line(1540, "@@").Text(),
       "font.txt: line 1540: letter glyph 90: row line of 2 characters, where a row of this "
       "3-column glyph has 3 or 4 (is a line missing or one too many?)"},
      {FontFile(good).Line(69, ".\x01").Text(),
       "font.txt: line 69: letter glyph 4: header line ends in byte \\x01, not in the flag '0', "
       "'1' or '.' (is a line missing or one too many?)"},
      // UTF-16, with its byte-order mark or without.
      {"\xFF\xFE.\0\r\0\n\0", "font.txt: not an 8-bit text file (it begins as UTF-16 does)"},
      {std::string(".\0\r\0\n\0", 6),
       "font.txt: line 1: letter glyph 0: not an 8-bit text file (a NUL byte; UTF-16?)"},
  };
  for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.bytes), c.message);
}

// Files on disk: the default font changes only when a whole font was read.
class FontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("sulam_font_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    saved_ = DefaultFont();
    cwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    SetDefaultFont(saved_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_, cwd_;
  Font saved_;
};

TEST_F(FontFileTest, ARefusedFileLeavesTheSetsAsTheyWere) {
  LoadArabFontFrom(Write("good.txt", FontFile().Glyph(Set::Letter, 2, "..M1").Text()));
  EXPECT_EQ(LetterGlyphs[2].Anchor, 3);
  const auto bad = Write(
      "bad.txt",
      FontFile().Glyph(Set::Letter, 2, "M..0").Glyph(Set::Sign, 39, std::string(19, '.')).Text());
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
  // The row is padded to "@..", with ink in row 0 at the left end: Rise is 8 - 0 = 8, and column 2
  // holds bit 0.
  EXPECT_EQ(MarkGlyphs[3].Rise, 8);
  EXPECT_EQ(MarkGlyphs[3].Columns[2], 1);
}

TEST_F(FontFileTest, NotFoundAnywhereNamesEveryPlaceLooked) {
  // The test's directory holds no font, so the search has to go on past the first place.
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
    // On Linux this link leads to the running program, whose directory must be among the places
    // named.
    const auto exe_dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_NE(message.find((exe_dir / "arabfont.txt").string()), std::string::npos) << message;
    EXPECT_NE(message.find("/sulam32/arabfont.txt"), std::string::npos) << message;
  }
}

// Named "arabfont.txt" in the working directory, what cannot be read as a font is an error that
// names it, never skipped for a font found elsewhere, and never waited on.
TEST_F(FontFileTest, WhatIsNoRegularFileIsRefused) {
  std::filesystem::current_path(dir_);
  struct Case {
    const char* name;
    void (*make)();
    const char* reason;
  };
  const Case cases[] = {
      {"a dangling link", [] { std::filesystem::create_symlink("nowhere.txt", FontFileName); },
       "it is a symbolic link to nowhere.txt, which does not exist"},
      {"a looping link", [] { std::filesystem::create_symlink(FontFileName, FontFileName); },
       "Too many levels of symbolic links"},
      {"an endless device", [] { std::filesystem::create_symlink("/dev/zero", FontFileName); },
       "not a regular file"},
      {"a FIFO without a writer", [] { ASSERT_EQ(::mkfifo(FontFileName.data(), 0600), 0); },
       "not a regular file"},
      {"a directory", [] { std::filesystem::create_directory(FontFileName); },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(FontFileName);
    c.make();
    try {
      LoadArabFont();
      ADD_FAILURE() << c.name << " accepted";
    } catch (const FontError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("cannot ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(std::string(FontFileName) + ": " + c.reason),
                std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

// One line break too many or too few anywhere in the shipped font is refused, and the message
// names the line where the damage is, or at the latest the next header, where it shows.
TEST_F(FontFileTest, AShiftedBlockIsRefusedWhereItBegins) {
  const std::string good = ReadWholeFile(cwd_ / FontFileName);
  std::vector<std::size_t> line_starts = {0};
  for (std::size_t i = 0; i + 1 < good.size(); ++i) {
    if (good[i] == '\n') line_starts.push_back(i + 1);
  }
  ASSERT_EQ(line_starts.size(), static_cast<std::size_t>(FontFileLines));
  int exact = 0, damaged = 0;
  for (int line = 1; line <= FontFileLines; ++line) {
    const std::size_t start = line_starts[line - 1];
    const std::size_t end = good.find("\r\n", start);  // the shipped font ends lines with CR LF
    const std::size_t middle = start + (end - start) / 2;
    struct Damage {
      const char* what;
      std::string bytes;
    };
    const Damage damages[] = {
        {"LF at the start", std::string(good).insert(start, "\n")},
        {"CR in the middle", std::string(good).insert(middle, "\r")},
        {"LF before the line end", std::string(good).insert(end, "\n")},
        {"the line end lost", std::string(good).erase(end, 2)},
    };
    // After the last line, an added or a lost line end changes nothing that is read.
    for (const Damage& d : std::span(damages, line < FontFileLines ? 4 : 2)) {
      const std::string message = RefusalOf(d.bytes);
      ++damaged;
      const std::size_t at = message.find(": line ");
      ASSERT_NE(at, std::string::npos) << d.what << " in line " << line << ": " << message;
      const int named = std::stoi(message.substr(at + 7));
      const int next_header = (line - 1) / GlyphBlockLines * GlyphBlockLines + GlyphBlockLines + 1;
      EXPECT_TRUE(named >= line && named <= next_header)
          << d.what << " in line " << line << ": " << message;
      exact += named == line || (named == line + 1 && d.bytes.size() > good.size());
    }
  }
  // Blocks of width 0, whose rows are empty lines, are the only ones that may show it late.
  EXPECT_GT(exact, damaged * 9 / 10);
}

// The font shipped in data/ (copied beside the programs in the build directory) loads.
TEST_F(FontFileTest, ShippedFontLoads) { EXPECT_NO_THROW(LoadArabFontFrom(cwd_ / FontFileName)); }

}  // namespace
}  // namespace sulam
