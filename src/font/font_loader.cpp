#include "font/font_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
constexpr char NoInk = '.';
constexpr char AnchorMark = 'M';
constexpr char RaisedFlag = '1';
constexpr char PlainFlag = '0';
constexpr char TopMarker = 'T';
constexpr char BottomMarker = 'B';
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// One line of the font text: its first 20 characters, and how long it really is.
struct FontLine {
  std::string_view kept;
  std::size_t length;  // counted up to FontLineLimit + 1
  int number;          // as an editor counts lines, from 1
};

// The font text as lines: ends at CR, CR LF or a lone LF (so a file saved by a Linux editor
// reads the same), and at the first 0x1A. Lines are views into the bytes, cut to 20 characters;
// nothing is copied.
class FontText {
 public:
  explicit FontText(std::string_view bytes)
      : whole_(bytes), text_(bytes.substr(0, bytes.find(EndOfText))) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // Whether only line ends are left.
  bool OnlyLineEndsLeft() const {
    return text_.find_first_not_of("\r\n", pos_) == std::string_view::npos;
  }
  int LinesRead() const { return lines_read_; }

  // For a refusal at line_number: where a 0x1A before the end of that line ended the text, which
  // is then the likely cause (a line shorter than it looks); else nothing.
  std::string EndOfTextNote(int line_number) const {
    if (text_.size() == whole_.size()) return {};
    int line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const bool crlf = text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n';
      if (text_[i] != '\r' && text_[i] != '\n') continue;
      i += crlf ? 1 : 0;
      ++line;
      line_start = i + 1;
    }
    if (line > line_number) return {};
    return " (the byte \\x1A, the end-of-text mark, at line " + std::to_string(line) +
           " position " + std::to_string(text_.size() - line_start + 1) +
           " ends the font text there)";
  }

  FontLine ReadLine() {
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    const std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size()) {
      const bool crlf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
      pos_ += crlf ? 2 : 1;
    }
    ++lines_read_;
    return {line.substr(0, FontLineChars), line.size(), lines_read_};
  }

 private:
  std::string_view whole_;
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
  bool markers;  // row lines carry a marker after the pixels (letter glyphs)
};

[[noreturn]] void Refuse(std::string_view file_name, int line, GlyphName glyph,
                         const std::string& what) {
  throw FontError(std::string(file_name) + ": line " + std::to_string(line) + ": " + glyph.set +
                  " glyph " + std::to_string(glyph.index) + ": " + what);
}

char CharAt(std::string_view line, std::size_t index) {
  return index < line.size() ? line[index] : '\0';  // no marker
}

// A character for a message: as it is when printable, else as \xNN.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  static constexpr char Hex[] = "0123456789ABCDEF";
  return std::string("byte \\x") + Hex[byte >> 4] + Hex[byte & 15];
}

std::string Characters(std::size_t length) {
  if (length > FontLineLimit) return "more than " + std::to_string(FontLineLimit) + " characters";
  return std::to_string(length) + (length == 1 ? " character" : " characters");
}

// A NUL byte is in no 8-bit text, and in every line of a UTF-16 one.
void RefuseNul(const FontLine& line, std::string_view file_name, GlyphName glyph) {
  if (line.kept.find('\0') != std::string_view::npos) {
    Refuse(file_name, line.number, glyph, "not an 8-bit text file (a NUL byte; UTF-16?)");
  }
}

// The header holds "." or "M" for each column, then the flag: "1" raised, "0" or "." not.
void CheckHeader(const FontLine& line, std::string_view file_name, GlyphName glyph) {
  RefuseNul(line, file_name, glyph);
  if (line.length == 0) {
    Refuse(file_name, line.number, glyph,
           "empty header line (it must give one character per column and a flag)");
  }
  if (line.length - 1 > static_cast<std::size_t>(glyph.columns)) {
    Refuse(file_name, line.number, glyph,
           "header line of " + Characters(line.length) + " gives " +
               (line.length > FontLineLimit ? "too many" : std::to_string(line.length - 1)) +
               " columns, more than the " + std::to_string(glyph.columns) + " a " + glyph.set +
               " glyph holds");
  }
  const std::size_t width = line.length - 1;
  for (std::size_t p = 0; p < width; ++p) {
    if (line.kept[p] != NoInk && line.kept[p] != AnchorMark) {
      Refuse(file_name, line.number, glyph,
             "header line holds " + Shown(line.kept[p]) + " at position " + std::to_string(p + 1) +
                 ", where only '.' or 'M' may stand (is a line missing or one too many?)");
    }
  }
  const char flag = line.kept[width];
  if (flag != PlainFlag && flag != RaisedFlag && flag != NoInk) {
    Refuse(file_name, line.number, glyph,
           "header line ends in " + Shown(flag) +
               ", not in the flag '0', '1' or '.' (is a line missing or one too many?)");
  }
}

// A row line gives every pixel, "@" or ".", and in a letter glyph it may add a marker.
void CheckRow(const FontLine& line, std::size_t width, std::string_view file_name,
              GlyphName glyph) {
  RefuseNul(line, file_name, glyph);
  const std::size_t longest = glyph.markers ? width + 1 : width;
  if (line.length < width || line.length > longest) {
    const std::string expected =
        std::to_string(width) + (glyph.markers ? " or " + std::to_string(longest) : "");
    Refuse(file_name, line.number, glyph,
           "row line of " + Characters(line.length) + ", where a row of this " +
               std::to_string(width) + "-column glyph has " + expected +
               " (is a line missing or one too many?)");
  }
  for (std::size_t p = 0; p < width; ++p) {
    if (line.kept[p] != Ink && line.kept[p] != NoInk) {
      Refuse(file_name, line.number, glyph,
             "row line holds " + Shown(line.kept[p]) + " at position " + std::to_string(p + 1) +
                 ", where only '@' or '.' may stand (is a line missing or one too many?)");
    }
  }
  if (line.length == longest && glyph.markers) {
    const char marker = line.kept[width];
    if (marker != TopMarker && marker != BottomMarker && marker != NoInk) {
      Refuse(file_name, line.number, glyph,
             "row line ends in " + Shown(marker) + ", not in the marker 'T', 'B' or '.'");
    }
  }
}

FontLine ReadBlockLine(FontText& text, std::string_view file_name, GlyphName glyph) {
  if (text.AtEnd()) {
    // Within the extension, the file holds all of it or none.
    const int lines = text.LinesRead() < BaseFontFileLines ? BaseFontFileLines : FontFileLines;
    Refuse(file_name, text.LinesRead() + 1, glyph,
           "the file ends here, after " + std::to_string(text.LinesRead()) + " of its " +
               std::to_string(lines) + " lines");
  }
  return text.ReadLine();
}

// Reads the next block and returns the glyph's width, the header's length minus 1. Every line is
// checked as it comes, so that a block shifted by a missing or an extra line is refused at the
// first line that does not fit, never loaded as a wrong picture.
std::uint8_t ReadCheckedGlyphLines(FontText& text, GlyphLines& lines, std::string_view file_name,
                                   GlyphName glyph) {
  const FontLine header = ReadBlockLine(text, file_name, glyph);
  CheckHeader(header, file_name, glyph);
  lines.header = header.kept;
  const std::size_t width = header.length - 1;
  for (std::string_view& row : lines.rows) {
    const FontLine line = ReadBlockLine(text, file_name, glyph);
    CheckRow(line, width, file_name, glyph);
    row = line.kept;
  }
  return static_cast<std::uint8_t>(width);
}

// The same, naming a 0x1A that cut the text short when that is why a line does not fit.
std::uint8_t ReadGlyphLines(FontText& text, GlyphLines& lines, std::string_view file_name,
                            GlyphName glyph) {
  try {
    return ReadCheckedGlyphLines(text, lines, file_name, glyph);
  } catch (const FontError& refusal) {
    const std::string note = text.EndOfTextNote(text.LinesRead() + 1);
    if (note.empty()) throw;
    throw FontError(refusal.what() + note);
  }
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

std::string Reason(int error_number) { return std::strerror(error_number); }

// Closes the file descriptor when the read is over, however it ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Descriptor() const { return fd_; }

 private:
  int fd_;
};

// Reads what the parser can use of the file, and no more: the first MaxFontFileBytes bytes hold
// all the lines of any font whose lines are no longer than FontLineLimit, and a longer line is
// refused all the same. Only a regular file is read: a FIFO would block in open, a device may
// never end.
std::string ReadFontBytes(const std::filesystem::path& file) {
  const std::string name = file.string();
  // O_NONBLOCK, so that opening a FIFO returns at once; it changes nothing for a regular file.
  const OpenFile file_open(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const int fd = file_open.Descriptor();
  if (fd < 0) {
    const int error = errno;
    std::error_code ignored;
    if (std::filesystem::is_symlink(file, ignored) && error == ENOENT) {
      throw FontError("cannot open " + name + ": it is a symbolic link to " +
                      std::filesystem::read_symlink(file, ignored).string() +
                      ", which does not exist");
    }
    throw FontError("cannot open " + name + ": " + Reason(error));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw FontError("cannot read " + name + ": " + Reason(errno));
  if (!S_ISREG(info.st_mode)) throw FontError("cannot read " + name + ": not a regular file");
  // Grown as it fills, so that a font of the usual 50 KB touches no more memory than that.
  std::string bytes(std::size_t{1} << 16, '\0');
  std::size_t size = 0;
  while (size < MaxFontFileBytes) {
    if (size == bytes.size()) bytes.resize(std::min(2 * bytes.size(), MaxFontFileBytes));
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FontError("cannot read " + name + ": " + Reason(errno));
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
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
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    throw FontError(std::string(file_name) + ": not an 8-bit text file (it begins as UTF-16 does)");
  }
  if (bytes.starts_with(Utf8ByteOrderMark)) bytes.remove_prefix(Utf8ByteOrderMark.size());
  FontText text(bytes);
  font = {};
  GlyphLines lines;
  for (int block = 0; block < FontBlockCount; ++block) {
    // A font of the base blocks alone leaves the extension glyphs empty.
    if (block == BaseFontBlocks && text.OnlyLineEndsLeft()) break;
    const FontBlock which = FontBlocks[block];
    switch (which.set) {
      case GlyphSetKind::Letter: {
        const auto width = ReadGlyphLines(text, lines, file_name,
                                          {"letter", LetterGlyphColumns, which.index, true});
        ReadLetterGlyph(lines, width, font.letters[which.index]);
        break;
      }
      case GlyphSetKind::Mark: {
        const auto width =
            ReadGlyphLines(text, lines, file_name, {"mark", MarkGlyphColumns, which.index, false});
        ReadMarkGlyph(lines, width, font.marks[which.index]);
        break;
      }
      case GlyphSetKind::Sign: {
        const auto width =
            ReadGlyphLines(text, lines, file_name, {"sign", SignGlyphColumns, which.index, false});
        ReadSignGlyph(lines, width, font.signs[which.index]);
        break;
      }
    }
  }
  // Whatever follows the last block is not read.
}

Font LoadFont(const std::filesystem::path& file) {
  const std::string bytes = ReadFontBytes(file);
  GlyphFont glyphs;
  ParseArabFont(bytes, file.string(), glyphs);
  return Font(glyphs);
}

void LoadArabFontFrom(const std::filesystem::path& file) { SetDefaultFont(LoadFont(file)); }

Font FindAndLoadFont() {
  const std::vector<std::filesystem::path> places = FontPlaces();
  std::string looked;
  for (const std::filesystem::path& place : places) {
    // A dangling or looping link is a font that cannot be read, not one that is missing.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(place, error))) {
      return LoadFont(place);
    }
    if (!looked.empty()) looked += ", ";
    looked += DescribePlace(place);
  }
  throw FontError("cannot find " + std::string(FontFileName) + "; looked in " + looked);
}

void LoadArabFont() { SetDefaultFont(FindAndLoadFont()); }

}  // namespace sulam
