// A document: a text of many lines, each read, laid out and wrapped as a text of its own, kept so
// that an edit reads and measures again only the lines it changed and a picture of any part of a
// long document costs only what it shows.
//
// A line break in the text is a line break in the picture: each line starts a new picture line,
// and an empty line leaves an empty one. The reader's bracket and doubling state ends at each line,
// so a line's codes are those of reading it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/bitmap.h"
#include "font/font.h"
#include "translit/abjad_tally.h"
#include "translit/codetext.h"

namespace sulam {

class LineWalk;

// How a line of the text ends. Only the last line ends with None; a text with a final line break
// has an empty last line after it, which the picture does not show (the break ends the line before
// it and begins no new one).
enum class LineEnd : std::uint8_t { None, Lf, CrLf };

// Where a point of the picture lies in the text: the line, and the byte of its Latin where the
// word under the point begins.
struct TextPlace {
  std::size_t line = 0;
  std::size_t latin_offset = 0;
};

class Document {
 public:
  // One empty line.
  Document();
  // The text split at each LF; a CR right before the LF is the line's end, not part of the line.
  explicit Document(std::string_view text);
  // Copies hold lines of their own.
  Document(const Document& other);
  Document& operator=(const Document& other);
  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;
  ~Document();

  std::size_t LineCount() const { return lines_.size(); }
  std::string_view Latin(std::size_t line) const { return lines_[line]->latin; }
  CodeView Codes(std::size_t line) const { return lines_[line]->codes; }
  LineEnd End(std::size_t line) const { return lines_[line]->end; }
  AbjadTotals LineTally(std::size_t line) const { return lines_[line]->tally; }
  // The text as it was given and edited: the lines with their own line ends.
  std::string Text() const;
  // Bytes of Text().
  std::size_t TextSize() const { return text_size_; }
  bool EndsWithLineBreak() const;
  // The line break the text uses: that of its first line, or LF for a text of one line; for an
  // editor to join new lines with.
  std::string_view LineBreak() const;

  // Replaces the lines first .. first + count - 1 with the lines of text (split as the
  // constructor splits): the last new line keeps the line end of the last line replaced. With
  // count 0 the lines of text go in before line first, the last one ending with LineBreak(); at
  // first == LineCount() they follow the last line, which then ends with LineBreak() (and is read
  // again with them).
  // Reads and measures only the new lines. first + count must not pass LineCount(); a document
  // always keeps at least one line.
  void ReplaceLines(std::size_t first, std::size_t count, std::string_view text);
  void SetText(std::string_view text) { ReplaceLines(0, LineCount(), text); }

  // The tally of all lines: the totals at no cost, the text as AbjadTally gives it for the codes
  // of all lines one after another, or only its first `bytes` bytes, for a line that shows its
  // start.
  AbjadTotals Tally() const { return tally_; }
  std::string TallyText() const;
  std::string TallyStart(std::size_t bytes) const;

  // How many lines have been read into codes since the document was made: an edit adds the lines
  // it put in.
  std::uint64_t LinesRead() const { return lines_read_; }

  // The picture of the document drawn with the font on a canvas `width` columns wide (at least
  // 1), each line from the last column left of the PictureRightMargin, wrapping at the left edge.
  // The lines' heights are measured once for a font and width and kept: asking with another
  // measures the document again (so a const Document is not to be shared between threads). Rows
  // count from the top of the first line.
  std::int64_t PictureHeight(const Font& font, std::int32_t width) const;
  std::int64_t LineTop(std::size_t line, const Font& font, std::int32_t width) const;
  // Rows the line takes: LinePitch for each picture line it wraps onto.
  std::int64_t LineHeight(std::size_t line, const Font& font, std::int32_t width) const;
  // The line whose rows hold row (the first for a row above the picture, the last below it).
  std::size_t LineAtRow(std::int64_t row, const Font& font, std::int32_t width) const;
  // The word drawn at (x, row), or the one nearest it on that picture line: for a click to put
  // the editor's caret there.
  TextPlace PlaceAt(std::int32_t x, std::int64_t row, const Font& font, std::int32_t width) const;
  // The top row of the picture line that the word holding the place is drawn on: for scrolling to
  // the editor's caret, also in a line that wraps onto many.
  std::int64_t RowOf(TextPlace place, const Font& font, std::int32_t width) const;

 private:
  struct Line {
    std::string latin;
    CodeText codes;
    AbjadTotals tally;
    LineEnd end = LineEnd::None;
    // At the measured width, for a line of many picture lines: the byte where each after the
    // first begins, so that drawing can start at the first one that shows.
    mutable std::vector<std::size_t> starts;
  };

  friend void DrawDocument(Bitmap& canvas, const Font& font, const Document& document,
                           std::int64_t first_row);

  std::vector<std::unique_ptr<Line>> ReadLines(std::string_view text, LineEnd last_end);
  void Measure(const Font& font, std::int32_t width) const;
  // The line's picture lines at the measured width; keeps its starts.
  std::int64_t MeasureLine(const LineWalk& walk, const Line& line,
                           std::vector<std::size_t>& starts) const;
  void KeepTops() const;
  std::int64_t TopOf(std::size_t line) const;  // after KeepTops

  // Each line on its own, so that a line put in or taken out moves pointers, not lines.
  std::vector<std::unique_ptr<Line>> lines_;
  AbjadTotals tally_;
  std::size_t text_size_ = 0;
  std::uint64_t lines_read_ = 0;
  // The measurement, made when first asked for with a font and width: a copy of the font, which
  // shares what it was made of, tells it by that.
  mutable std::optional<Font> font_;  // none: not measured
  mutable std::int32_t width_ = 0;
  // Each line's picture lines (0 before it is measured), kept apart from the lines so that the
  // tops are summed over memory of their own.
  mutable std::vector<std::int64_t> picture_lines_;
  // tops_[i]: picture lines before line i, good for i < tops_kept_; tops_.back() is the total.
  mutable std::vector<std::int64_t> tops_;
  mutable std::size_t tops_kept_ = 0;
};

// Draws the document with the font on the canvas (black on what is there) as if its picture,
// PictureHeight rows at the canvas's width, were drawn whole and the canvas showed its rows from
// first_row down. Only the lines whose ink can reach the canvas are laid out, from the first of
// them on.
void DrawDocument(Bitmap& canvas, const Font& font, const Document& document,
                  std::int64_t first_row);

}  // namespace sulam
