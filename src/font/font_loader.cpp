#include "font/font_loader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace sulam {
namespace {

constexpr char EndOfText = '\x1A';
constexpr char Ink = '@';
constexpr char AnchorMark = 'M';
constexpr char RaisedFlag = '1';
constexpr char TopMarker = 'T';
constexpr char BottomMarker = 'B';

// The font text as lines: ends at CR, CR LF or a lone LF (so a file saved by a Linux editor
// reads the same), and at the first 0x1A. Lines are views into the bytes, cut to 20 characters;
// nothing is copied.
class FontText {
 public:
  explicit FontText(std::string_view bytes) : text_(bytes.substr(0, bytes.find(EndOfText))) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  int LinesRead() const { return lines_read_; }

  std::string_view ReadLine() {
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    const std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size()) {
      const bool crlf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
      pos_ += crlf ? 2 : 1;
    }
    ++lines_read_;
    return line.substr(0, FontLineChars);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int lines_read_ = 0;
};

// The 17 lines of one glyph block: the header, then the row lines of rows 0 to 15.
struct GlyphLines {
  std::string_view header;
  std::array<std::string_view, GlyphRows> rows;
};

// Which glyph a block is, for messages: "letter glyph 12".
struct GlyphName {
  const char* set;
  int columns;  // what a record of the set holds
  int index;
};

[[noreturn]] void Refuse(std::string_view file_name, int line, GlyphName glyph,
                         const std::string& what) {
  throw FontError(std::string(file_name) + ": line " + std::to_string(line) + ": " + glyph.set +
                  " glyph " + std::to_string(glyph.index) + ": " + what);
}

char CharAt(std::string_view line, std::size_t index) {
  return index < line.size() ? line[index] : '\0';  // a short line reads as no ink, no marker
}

// Reads the next block and returns the glyph's width, the header's length minus 1. Refuses a
// block cut off by the end of the file, an empty header and a glyph wider than its record.
std::uint8_t ReadGlyphLines(FontText& text, GlyphLines& lines, std::string_view file_name,
                            GlyphName glyph) {
  const int header_line = text.LinesRead() + 1;
  for (int i = 0; i < GlyphBlockLines; ++i) {
    if (text.AtEnd()) {
      Refuse(file_name, text.LinesRead() + 1, glyph,
             "the file ends here, after " + std::to_string(text.LinesRead()) + " of its " +
                 std::to_string(FontFileLines) + " lines");
    }
    const std::string_view line = text.ReadLine();
    if (i == 0) {
      lines.header = line;
    } else {
      lines.rows[i - 1] = line;
    }
  }
  if (lines.header.empty()) {
    Refuse(file_name, header_line, glyph, "empty header line (it must give one character per "
                                          "column and a flag)");
  }
  const auto width = static_cast<int>(lines.header.size()) - 1;
  if (width > glyph.columns) {
    Refuse(file_name, header_line, glyph,
           "header line of " + std::to_string(lines.header.size()) + " characters gives " +
               std::to_string(width) + " columns, more than the " +
               std::to_string(glyph.columns) + " a " + glyph.set + " glyph holds");
  }
  return static_cast<std::uint8_t>(width);
}

// Position p (1-based) of a row line is the pixel of column width - p.
template <std::size_t N>
void ReadColumns(const GlyphLines& lines, std::uint8_t width,
                 std::array<std::uint16_t, N>& columns) {
  columns.fill(0);
  for (std::size_t j = 0; j < GlyphRows; ++j) {
    const std::string_view row = lines.rows[j];
    const std::size_t inked = std::min<std::size_t>(row.size(), width);
    for (std::size_t p = 0; p < inked; ++p) {
      if (row[p] == Ink) columns[width - 1 - p] |= static_cast<std::uint16_t>(1u << j);
    }
  }
}

void ReadLetterGlyph(const GlyphLines& lines, std::uint8_t width, TLetterGlyph& glyph) {
  glyph = {};
  glyph.Width = width;
  const std::size_t anchor = lines.header.find(AnchorMark);
  glyph.Anchor = anchor == std::string_view::npos ? 0 : static_cast<std::uint8_t>(anchor + 1);
  glyph.Raised = CharAt(lines.header, width) == RaisedFlag;
  ReadColumns(lines, width, glyph.Columns);
  // The lowest row carrying a marker counts.
  for (std::uint8_t j = 0; j < GlyphRows; ++j) {
    const char marker = CharAt(lines.rows[j], width);
    if (marker == TopMarker) glyph.Top = j;
    if (marker == BottomMarker) glyph.Bottom = static_cast<std::uint8_t>(GlyphRows - j);
  }
}

// Rise: 8 minus the topmost ink row for a mark inked in rows 0 to 8. A mark without ink, or
// inked only from row 9 down, hangs downwards like one that starts at row 8: Rise 0.
std::uint8_t MarkRise(const TMarkGlyph& glyph) {
  std::uint16_t ink = 0;
  for (const std::uint16_t column : glyph.Columns) ink |= column;
  if (ink == 0) return 0;
  const int top = std::countr_zero(ink);
  return static_cast<std::uint8_t>(top <= 8 ? 8 - top : 0);
}

void ReadMarkGlyph(const GlyphLines& lines, std::uint8_t width, TMarkGlyph& glyph) {
  glyph = {};
  glyph.Width = width;
  ReadColumns(lines, width, glyph.Columns);
  glyph.Rise = MarkRise(glyph);
}

void ReadSignGlyph(const GlyphLines& lines, std::uint8_t width, TSignGlyph& glyph) {
  glyph = {};
  glyph.Width = width;
  ReadColumns(lines, width, glyph.Columns);
}

// Reads the whole file; errors name the file and why.
std::string ReadFileBytes(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(name.c_str(), "rb"),
                                                           &std::fclose);
  if (!stream) throw FontError("cannot open " + name + ": " + std::strerror(errno));
  std::string bytes;
  std::array<char, 1 << 16> chunk;
  while (true) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stream.get());
    bytes.append(chunk.data(), got);
    if (got < chunk.size()) break;
  }
  if (std::ferror(stream.get())) throw FontError("cannot read " + name + ": " + std::strerror(errno));
  return bytes;
}

// Where the font is looked for, in order.
std::vector<std::filesystem::path> FontPlaces() {
  std::vector<std::filesystem::path> places;
  places.emplace_back(FontFileName);  // the working directory, by the bare name
#ifdef SULAM_DATA_DIR
  places.push_back(std::filesystem::path(SULAM_DATA_DIR) / FontFileName);
#endif
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    places.push_back(exe.parent_path() / FontFileName);
    // An installation moved to another prefix keeps bin/ and share/sulam32/ side by side.
    places.push_back(exe.parent_path().parent_path() / "share" / "sulam32" / FontFileName);
  }
  return places;
}

std::string DescribePlace(const std::filesystem::path& place) {
  if (place.has_parent_path()) return place.string();
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  std::string described = place.string();
  described += " (working directory";
  if (!error) {
    described += ' ';
    described += cwd.string();
  }
  described += ')';
  return described;
}

}  // namespace

void ParseArabFont(std::string_view bytes, std::string_view file_name, GlyphFont& font) {
  FontText text(bytes);
  GlyphLines lines;
  for (int i = 0; i < LetterGlyphCount; ++i) {
    const auto width = ReadGlyphLines(text, lines, file_name, {"letter", LetterGlyphColumns, i});
    ReadLetterGlyph(lines, width, font.letters[i]);
  }
  for (int i = 0; i < MarkGlyphCount; ++i) {
    const auto width = ReadGlyphLines(text, lines, file_name, {"mark", MarkGlyphColumns, i});
    ReadMarkGlyph(lines, width, font.marks[i]);
  }
  for (int i = 0; i < SignGlyphCount; ++i) {
    const auto width = ReadGlyphLines(text, lines, file_name, {"sign", SignGlyphColumns, i});
    ReadSignGlyph(lines, width, font.signs[i]);
  }
  // Whatever follows line 2516 is not read.
}

void LoadArabFontFrom(const std::filesystem::path& file) {
  const std::string bytes = ReadFileBytes(file);
  GlyphFont font;
  ParseArabFont(bytes, file.string(), font);
  LetterGlyphs = font.letters;
  MarkGlyphs = font.marks;
  SignGlyphs = font.signs;
}

void LoadArabFont() {
  const std::vector<std::filesystem::path> places = FontPlaces();
  std::string looked;
  for (const std::filesystem::path& place : places) {
    std::error_code error;
    if (std::filesystem::exists(place, error)) {
      LoadArabFontFrom(place);
      return;
    }
    if (!looked.empty()) looked += ", ";
    looked += DescribePlace(place);
  }
  throw FontError("cannot find " + std::string(FontFileName) + "; looked in " + looked);
}

}  // namespace sulam
